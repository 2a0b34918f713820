// SPDX-License-Identifier: MIT
// What every program test asks of a runner: start a program with its
// standard streams made as the case tables name them, and collect what it
// wrote and how it ended. One runner a system, each in a file of its own
// that tests/programs/CMakeLists.txt or tests/windows/CMakeLists.txt
// chooses: the POSIX harness (harness.cpp) and the Windows launcher
// (tests/windows/launcher.cpp).
#ifndef NUMIO_TESTS_PROGRAMS_RUNNER_H
#define NUMIO_TESTS_PROGRAMS_RUNNER_H

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "cases.h"

namespace runner {

struct outcome {
    bool timed_out = false;
    bool exited = false;  // a normal exit, not the end by a signal
    int status = -1;      // the exit status, or the signal when !exited
    std::string output;   // what reached standard output, where it can be read
    std::string error;    // what reached standard error
};

// The time limit of a run unless a test says otherwise: it only stops a
// hang, and each runner sets it for how fast its system starts a process.
extern const std::chrono::milliseconds hang_limit;

// program runs with bytes on standard input as from says, standard output
// as to says, and a pipe as standard error; a program still running at the
// time limit is killed.
outcome run(cases::program tested, std::string_view bytes, cases::source from = cases::source::file,
            cases::sink to = cases::sink::file, std::chrono::milliseconds time_limit = hang_limit);

// This system's column of a status row.
int status_here(const cases::status_by_system& status);

// Why this runner cannot make an environment that its system has, here (a
// stand-in for the system may lack it); empty when it can.
std::string reason_left_out(cases::source from, cases::sink to);

// The result line as the programs write it.
inline std::string line(std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    return bytes;
}

// A normal exit with this status, in time, and nothing on standard error.
inline ::testing::AssertionResult ended_with(const outcome& result, int status) {
    const std::string shown = ::testing::PrintToString(result.output);
    if (result.timed_out) {
        return ::testing::AssertionFailure() << "killed at the time limit; output so far " << shown;
    }
    if (!result.exited) {
        return ::testing::AssertionFailure() << "ended by signal " << result.status;
    }
    if (result.status != status) {
        return ::testing::AssertionFailure() << "exit status " << result.status << ", expected "
                                             << status << "; output " << shown;
    }
    if (!result.error.empty()) {
        return ::testing::AssertionFailure()
               << "standard error " << ::testing::PrintToString(result.error);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace runner

#endif
