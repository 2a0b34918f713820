// SPDX-License-Identifier: MIT
// The runs of Wine from a Unix shell and at a terminal, as
// tests/windows/shell_runs.sh makes them: what names one run, and what a
// shell can make. numio_shell_list writes the runs that the environment
// table asks for; the shell's runner (shell_runner.cpp) reads what each left.
#ifndef NUMIO_TESTS_WINDOWS_SHELL_RUNS_H
#define NUMIO_TESTS_WINDOWS_SHELL_RUNS_H

#include <string>
#include <string_view>

#include "cases.h"

namespace shell_runs {

// The words that shell_runs.sh knows the streams by.
const char* name_of(cases::source from);
const char* name_of(cases::sink to);

// The stem of the files of one run in the runs' directory: the program,
// its streams and its input, which together name the run.
std::string key(cases::program tested, std::string_view bytes, cases::source from, cases::sink to);

// Why a shell cannot make these streams for Wine; empty when it can.
std::string reason_left_out(cases::source from, cases::sink to);

// The keys that type bytes at a terminal: Enter, which sends CR, for each
// CR LF.
std::string keys_typed(std::string_view bytes);

}  // namespace shell_runs

#endif
