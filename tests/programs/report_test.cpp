// SPDX-License-Identifier: MIT
// The report line's address: never 0, the same on every run of one check,
// different for different checks of one program, and an offset into the
// program's image rather than where the image was loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cases.h"
#include "report_check.h"
#include "runner.h"

namespace {

using cases::program;

// The report line of a run whose first failed check is a bad token.
std::string report_of(program tested, const std::string& bytes) {
    const runner::outcome result = runner::run(tested, bytes);
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
    return result.output;
}

TEST(ReportAddress, SameOnEveryRun) {
    for (const cases::program_inputs& tested : cases::inputs) {
        SCOPED_TRACE(tested.reported);
        const std::string first = report_of(tested.tested, tested.reported);
        EXPECT_EQ(report_of(tested.tested, tested.reported), first);
    }
}

// Every program's image is far smaller than where any system loads it.
TEST(ReportAddress, IsAnOffsetIntoTheImage) {
    constexpr std::uint32_t largest_offset = 1U << 24;
    for (const cases::program_inputs& tested : cases::inputs) {
        SCOPED_TRACE(tested.reported);
        EXPECT_LT(report_check::address_of(report_of(tested.tested, tested.reported)),
                  largest_offset);
    }
}

// Every value passes through one check: its address does not depend on
// which value failed, and differs from that of the count check.
TEST(ReportAddress, ListmaxValueCheckIsOneCheck) {
    const std::uint32_t count =
        report_check::address_of(report_of(program::listmax, "abc\n1 2 3\n"));
    const std::uint32_t first_value =
        report_check::address_of(report_of(program::listmax, "3\nx 2 3\n"));
    const std::uint32_t last_value =
        report_check::address_of(report_of(program::listmax, "3\n1 2 x\n"));
    EXPECT_EQ(first_value, last_value);
    EXPECT_NE(count, first_value);
}

}  // namespace
