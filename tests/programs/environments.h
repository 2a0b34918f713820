// SPDX-License-Identifier: MIT
// The POSIX runner's environments: the standard streams that a program is
// started with, each made as the table of environments names it, and the
// descriptors that the runner keeps to feed or read them. harness.cpp
// starts the process on them and controls it.
#ifndef NUMIO_TESTS_PROGRAMS_ENVIRONMENTS_H
#define NUMIO_TESTS_PROGRAMS_ENVIRONMENTS_H

#include <string>
#include <string_view>

#include "cases.h"

namespace harness::environments {

// Throw, with errno's text, when a call of the runner's own fails.
[[noreturn]] void fail(const std::string& what);
void check(bool ok, const char* what);

// A new file in the temporary folder, named after stem, open in fd.
std::string temporary_name(const char* stem, int& fd);
// All that a file holds, from its start.
std::string read_back(int fd);
void set_nonblocking(int fd);

struct pipe_ends {
    int read;
    int write;
};

pipe_ends make_pipe();

// One standard stream of the child: the descriptor it gets (-1: none, the
// descriptor is left closed) and ours, which feeds or reads it (-1: none).
// An output file is both.
struct stream_ends {
    int child = -1;
    int ours = -1;
};

// The child's standard input and output for a row's source and sink. A
// pipe is fed by the process once it has started.
stream_ends standard_input_of(cases::source from, std::string_view bytes);
stream_ends standard_output_of(cases::sink to);

// What reached a file is read after the exit; a pipe, a socket or a
// terminal is read while the program runs.
bool read_after_exit(cases::sink to);

}  // namespace harness::environments

#endif
