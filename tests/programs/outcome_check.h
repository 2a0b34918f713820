// SPDX-License-Identifier: MIT
// How a run of a program ended, as the program tests of every system judge
// it: a normal exit with the expected status, within the time limit, and
// nothing on standard error.
#ifndef NUMIO_TESTS_PROGRAMS_OUTCOME_CHECK_H
#define NUMIO_TESTS_PROGRAMS_OUTCOME_CHECK_H

#include <gtest/gtest.h>

#include <string>

namespace outcome_check {

// Outcome has timed_out, status, output and error, and exited where the
// system can end a process by a signal.
template <typename Outcome, typename Status>
::testing::AssertionResult ended_with(const Outcome& result, Status status) {
    const std::string shown = ::testing::PrintToString(result.output);
    if (result.timed_out) {
        return ::testing::AssertionFailure() << "killed at the time limit; output so far "
                                             << shown;
    }
    if constexpr (requires { result.exited; }) {
        if (!result.exited) {
            return ::testing::AssertionFailure() << "ended by signal " << result.status;
        }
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

}  // namespace outcome_check

#endif
