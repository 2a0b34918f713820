// SPDX-License-Identifier: MIT
// The report line's address: never 0, the same on every run of one check,
// different for different checks of one program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"
#include "harness.h"
#include "report_check.h"

namespace {

using cases::program;
using harness::output;

harness::outcome report_run(program tested, const std::string& input, harness::options setup,
                            int number) {
    const harness::outcome result = harness::run(tested, input, setup);
    EXPECT_TRUE(harness::ended_with(result, number));
    EXPECT_TRUE(report_check::is_report(result.output, number));
    return result;
}

std::string report_of(program tested, const std::string& input) {
    return report_run(tested, input, {}, 106).output;
}

TEST(ReportAddress, SameOnEveryRun) {
    struct bad_input {
        program tested;
        std::string input;
    };
    const bad_input cases[] = {
        {program::digitsum, "abc"}, {program::listmax, "2\n1 x\n"}, {program::max3, "1 2 x"}};
    for (const bad_input& bad : cases) {
        SCOPED_TRACE(bad.input);
        const std::string first = report_of(bad.tested, bad.input);
        EXPECT_EQ(report_of(bad.tested, bad.input), first);
    }
}

// Every value passes through one check: its address does not depend on
// which value failed, and differs from that of the count check.
TEST(ReportAddress, ListmaxValueCheckIsOneCheck) {
    const std::uint32_t count = report_check::address_of(report_of(program::listmax, "abc\n1 2 3\n"));
    const std::uint32_t first_value =
        report_check::address_of(report_of(program::listmax, "3\nx 2 3\n"));
    const std::uint32_t last_value =
        report_check::address_of(report_of(program::listmax, "3\n1 2 x\n"));
    EXPECT_EQ(first_value, last_value);
    EXPECT_NE(count, first_value);
}

// What strace logs for a write of bytes to standard output that it made
// fail with ENOSPC.
std::string failed_by_injection(std::string_view bytes) {
    std::string text = "write(1, \"";
    for (const char c : bytes) {
        char escaped[5];
        (void)std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
        text += escaped;
    }
    return text + "\", " + std::to_string(bytes.size()) +
           ") = -1 ENOSPC (No space left on device) (INJECTED)";
}

// The first line of a trace, without the spaces that strace pads the
// result column with.
std::string first_line(const std::string& trace) {
    std::string line;
    for (const char c : trace.substr(0, trace.find('\n'))) {
        if (c != ' ' || line.empty() || line.back() != ' ') line += c;
    }
    return line;
}

// The result line's own write fails (ENOSPC) while the report still gets
// through: strace fails the first write, and its trace shows that this was
// the result line. On a terminal that write comes at end_line and is caught
// by the check after it; to a pipe it comes at finish, which reports it
// itself. With a bad token's report from the first check, every check of
// each program has an address of its own.
TEST(ReportAddress, DifferentForEveryCheck) {
    if (const std::string why = harness::write_faults_unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    struct checks {
        program tested;
        std::string input;
        std::string result;
        std::vector<std::string> bad;  // one input per input check
    };
    const checks programs[] = {
        {program::digitsum, "123", "6", {"abc"}},
        {program::listmax, "2\n4 -9\n", "4", {"abc\n", "2\n1 x\n"}},
        {program::max3, "1 -2 -3", "1", {"x 1 2"}},
    };
    const harness::write_fault fault{1, "ENOSPC"};
    for (const checks& tested : programs) {
        SCOPED_TRACE(tested.input);
        std::set<std::uint32_t> addresses;
        for (const std::string& bad : tested.bad) {
            addresses.insert(report_check::address_of(report_of(tested.tested, bad)));
        }
        for (const output out : {output::terminal, output::pipe}) {
            const harness::outcome result =
                report_run(tested.tested, tested.input, {.out = out, .fault = fault}, ENOSPC);
            EXPECT_EQ(first_line(result.trace),
                      failed_by_injection(harness::line(tested.result)));
            addresses.insert(report_check::address_of(result.output));
        }
        EXPECT_EQ(addresses.size(), tested.bad.size() + 2);
    }
}

}  // namespace
