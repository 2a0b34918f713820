// The report line's address: never 0, the same on every run of one check,
// different for different checks of one program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::output;

std::string report_of(const char* program, const std::string& input, harness::options setup,
                      int number) {
    const harness::outcome result = harness::run(program, input, setup);
    EXPECT_TRUE(harness::ended_with(result, number));
    EXPECT_TRUE(harness::is_report(result.output, number));
    return result.output;
}

TEST(ReportAddress, SameOnEveryRun) {
    struct bad_input {
        const char* program;
        std::string input;
    };
    const bad_input cases[] = {
        {harness::digitsum, "abc"}, {harness::listmax, "2\n1 x\n"}, {harness::max3, "1 2 x"}};
    for (const bad_input& bad : cases) {
        SCOPED_TRACE(bad.input);
        const std::string first = report_of(bad.program, bad.input, {}, 106);
        EXPECT_EQ(harness::printable(report_of(bad.program, bad.input, {}, 106)),
                  harness::printable(first));
    }
}

// Every value passes through one check: its address does not depend on
// which value failed, and differs from that of the count check.
TEST(ReportAddress, ListmaxValueCheckIsOneCheck) {
    const std::uint32_t count =
        harness::report_address(report_of(harness::listmax, "abc\n1 2 3\n", {}, 106));
    const std::uint32_t first_value =
        harness::report_address(report_of(harness::listmax, "3\nx 2 3\n", {}, 106));
    const std::uint32_t last_value =
        harness::report_address(report_of(harness::listmax, "3\n1 2 x\n", {}, 106));
    EXPECT_EQ(first_value, last_value);
    EXPECT_NE(count, first_value);
}

// The result line's own write fails (ENOSPC) while the report still gets
// through. On a terminal that write comes at end_line and is caught by the
// check after it; to a pipe it comes at finish, which reports it itself.
// With a bad token's report from the first check, every check of each
// program has an address of its own.
TEST(ReportAddress, DifferentForEveryCheck) {
    if (!harness::write_faults_supported()) GTEST_SKIP() << "no seccomp write faults here";
    struct program {
        const char* path;
        std::string input;
        std::string result;
        std::vector<std::string> bad;  // one input per input check
    };
    const program programs[] = {
        {harness::digitsum, "123", "6", {"abc"}},
        {harness::listmax, "2\n4 -9\n", "4", {"abc\n", "2\n1 x\n"}},
        {harness::max3, "1 -2 -3", "1", {"x 1 2"}},
    };
    for (const program& tested : programs) {
        SCOPED_TRACE(tested.input);
        const harness::write_fault fault{harness::line(tested.result).size(), ENOSPC};
        std::set<std::uint32_t> addresses;
        for (const std::string& bad : tested.bad) {
            addresses.insert(harness::report_address(report_of(tested.path, bad, {}, 106)));
        }
        addresses.insert(harness::report_address(report_of(
            tested.path, tested.input, {.out = output::terminal, .fault = fault}, ENOSPC)));
        addresses.insert(harness::report_address(
            report_of(tested.path, tested.input, {.out = output::pipe, .fault = fault}, ENOSPC)));
        EXPECT_EQ(addresses.size(), tested.bad.size() + 2);
    }
}

}  // namespace
