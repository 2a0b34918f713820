// SPDX-License-Identifier: MIT
// The report line's address when a write fails: strace makes the result
// line's own write fail, so that the checks after the reads report too.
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
#include "runner.h"

namespace {

using cases::program;
using cases::sink;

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

// The address of the report that a run must end with; with a fault, the
// first line of its trace too.
struct report_run {
    std::uint32_t address;
    std::string first_write;
};

report_run report_for(program tested, const std::string& input, harness::options setup,
                      int number) {
    harness::process started(tested, input, setup);
    const runner::outcome result = started.wait();
    EXPECT_TRUE(runner::ended_with(result, number));
    EXPECT_TRUE(report_check::is_report(result.output, number));
    return {report_check::address_of(result.output), first_line(started.trace())};
}

// The result line's own write fails (ENOSPC) while the report still gets
// through: strace fails the first write, and its trace shows that this was
// the result line. On a terminal that write comes at end_line and is caught
// by the check after it; to a pipe it comes at finish, which reports it
// itself. With a bad token's report from the first check, every check of
// each program has an address of its own.
TEST(ReportAddress, DifferentForEveryCheck) {
    if (const std::string why = harness::write_fault_skip_reason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const harness::write_fault fault{1, "ENOSPC"};
    for (const cases::program_inputs& tested : cases::inputs) {
        SCOPED_TRACE(tested.written.bytes);
        std::set<std::uint32_t> addresses;
        for (const std::string& bad : tested.each_check) {
            addresses.insert(report_for(tested.tested, bad, {}, 106).address);
        }
        for (const sink out : {sink::terminal, sink::pipe}) {
            const report_run failed = report_for(tested.tested, tested.written.bytes,
                                                 {.out = out, .fault = fault}, ENOSPC);
            EXPECT_EQ(failed.first_write, failed_by_injection(runner::line(tested.written.result)));
            addresses.insert(failed.address);
        }
        EXPECT_EQ(addresses.size(), tested.each_check.size() + 2);
    }
}

}  // namespace
