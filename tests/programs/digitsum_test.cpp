// digitsum: one integer in, h + t + u out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::row;
using namespace std::chrono_literals;

const std::string zeros32(32, '0');

const std::vector<row> digitsum_rows = {
    {"Digits", "123", "6"},
    {"LargestDigitSum", "999", "27"},
    {"Zero", "0", "0"},
    {"Ten", "10", "1"},
    {"ZeroTens", "909", "18"},
    {"HundredsAboveNine", "1234", "19"},
    {"Negative", "-5", "-5"},
    {"NegativeDigitsTakeTheSign", "-1234", "-19"},
    {"Largest", "2147483647", "21474847"},
    {"LargestResult", "2147483599", "21474853"},
    {"Smallest", "-2147483648", "-21474848"},
    {"PlusSign", "+123", "6"},
    {"BlankLinesFirst", "\r\n\n \t 123\r\n", "6"},
    {"RestIgnored", "42 abc\r\nxyz 99\r\n", "6"},
    {"Hexadecimal", "$7B", "6"},
    {"Empty", "", "0"},
    {"TokenEndsAfter32Bytes", zeros32 + "123", "0"},
    {"Letters", "abc", "", 106},
    {"TrailingLetters", "12abc", "", 106},
    {"OutOfRange", "2147483648", "", 106},
};

class DigitsumTable : public ::testing::TestWithParam<row> {};

TEST_P(DigitsumTable, WritesTheLineAndStatus) {
    harness::expect_row(harness::digitsum, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, DigitsumTable, ::testing::ValuesIn(digitsum_rows),
                         [](const auto& row_info) { return row_info.param.name; });

// A pipe hands over what has been written so far: a token that reaches the
// end of one request goes on in the next, and the line comes as soon as the
// token has ended, with the input still open.
TEST(DigitsumOnAnOpenPipe, WaitsForTheEndOfATokenThenAnswers) {
    harness::process digitsum(harness::digitsum, "12",
                              {.in = harness::input::open_pipe, .out = harness::output::terminal});
    EXPECT_EQ(harness::printable(digitsum.output_within(200ms)), harness::printable(""));
    EXPECT_TRUE(digitsum.running());
    ASSERT_TRUE(digitsum.feed("3\r\n"));
    const harness::outcome result = digitsum.wait();
    EXPECT_TRUE(harness::ended_with(result, 0));
    EXPECT_EQ(harness::printable(result.output), harness::printable("6\r\n"));
}

}  // namespace
