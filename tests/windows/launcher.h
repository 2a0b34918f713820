// SPDX-License-Identifier: MIT
// Starts a program as a Windows process whose standard handles are the ones
// a case asks for (CreateProcess with STARTF_USESTDHANDLES), waits for it
// under a time limit, and collects its output bytes and exit status.
#ifndef NUMIO_TESTS_WINDOWS_LAUNCHER_H
#define NUMIO_TESTS_WINDOWS_LAUNCHER_H

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "cases.h"
#include "outcome_check.h"

namespace launcher {

// Where standard input comes from, beyond what the shared table names.
enum class input {
    file,            // a disk file holding the bytes
    pipe,            // a pipe fed the bytes, whose writer has gone
    null_device,     // NUL
    null_handle,     // the null handle
    invalid_handle,  // INVALID_HANDLE_VALUE
};

// Where standard output goes.
enum class output {
    file,                 // a disk file, read back after the exit
    pipe,                 // a pipe read back after the exit
    null_device,          // NUL: a character device
    null_handle,          // the null handle
    pipe_without_reader,  // a pipe whose reader has gone
    event,                // a handle that is not a file: of unknown kind
    wine_full_device,     // Wine only: the host's /dev/full, every write fails
};

// The launcher's names for the shared table's environments; false when it
// has none for the table's.
bool input_for(cases::source from, input& in);
bool output_for(cases::sink to, output& out);

struct outcome {
    bool timed_out = false;
    unsigned long status = 0;  // the exit status
    std::string output;        // what reached standard output, where it can be read
    std::string error;         // what reached standard error
};

// program runs with bytes on standard input as in says, standard output as
// out says, and a pipe as standard error.
outcome run(cases::program tested, std::string_view bytes, input in = input::file,
            output out = output::file,
            std::chrono::milliseconds time_limit = std::chrono::seconds(10));

// Whether this process runs under Wine rather than Windows.
bool under_wine();

// The result line as the programs write it.
std::string line(std::string_view text);

// Ended by itself, with this status, and nothing on standard error.
inline ::testing::AssertionResult ended_with(const outcome& result, unsigned long status) {
    return outcome_check::ended_with(result, status);
}

}  // namespace launcher

#endif
