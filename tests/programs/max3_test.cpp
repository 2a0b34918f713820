// max3: the largest of three values, with one check after all three reads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::row;
using namespace std::chrono_literals;

// Defined ahead of the table because namespace-scope objects of one file are initialised in order,
// and a row below builds its input from this string.
const std::string zeros32(32, '0');

// A row without a status expects success; the 106 rows expect no result line. Missing values count
// as 0, so "-5 -7" gives 0, the largest of -5, -7 and 0. "$10 x1F -0x1" is 16, 31 and -1, hence
// 31. The literal after \x1a is split because a hex escape would otherwise take in the 5.
const std::vector<row> max3_rows = {
    {"LargestLast", "1 2 3", "3"},
    {"LargestFirst", "3 2 1", "3"},
    {"LargestSecond", "2 3 1", "3"},
    {"LargestSecondBeforeSmaller", "1 3 2", "3"},
    {"ThreeLines", "1\r\n2\r\n3\r\n", "3"},
    {"AllNegative", "-1 -2 -3", "-1"},
    {"AllEqual", "5 5 5", "5"},
    {"FirstTwoEqual", "4 4 1", "4"},
    {"Extremes", "-2147483648 2147483647 0", "2147483647"},
    {"AllSmallest", "-2147483648 -2147483648 -2147483648", "-2147483648"},
    {"FourthIgnored", "1 2 3 4", "3"},
    {"MissingValuesAreZero", "7", "7"},
    {"MissingValuesRaiseANegative", "-7", "0"},
    {"MissingThird", "-5 -7", "0"},
    {"Empty", "", "0"},
    {"EndOfInputByte",
     "-1 -2\x1a"
     "5",
     "0"},
    {"TokenSplitAfter32Bytes", zeros32 + "7 1", "7"},
    {"Hexadecimal", "$10 x1F -0x1", "31"},
    {"BadFirst", "x 1 2", "", 106},
    {"BadSecondThenEnd", "1 x", "", 106},
    {"BadThird", "1 2 x", "", 106},
};

class Max3Table : public ::testing::TestWithParam<row> {};

TEST_P(Max3Table, WritesTheLineAndStatus) { harness::expect_row(harness::max3, GetParam()); }

// Row names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Max3Table, ::testing::ValuesIn(max3_rows),
                         [](const auto& row_info) { return row_info.param.name; });

// The one check comes after the third read: a bad first token shows nothing
// while the program waits for two more tokens or the end of input.
TEST(Max3OnAnOpenPipe, HoldsABadFirstTokenUntilTwoMoreArrive) {
    // The space ends the token, so silence cannot come from waiting for the rest of it.
    harness::process max3(harness::max3, "x ",
                          {.in = harness::input::open_pipe, .out = harness::output::terminal});
    EXPECT_EQ(harness::printable(max3.output_within(300ms)), harness::printable(""));
    EXPECT_TRUE(max3.running());
    ASSERT_TRUE(max3.feed("1 "));
    EXPECT_EQ(harness::printable(max3.output_within(200ms)), harness::printable(""));
    EXPECT_TRUE(max3.running());
    // Completes the third token while the input stays open, so the exit cannot be due to an end of
    // input.
    ASSERT_TRUE(max3.feed("2 "));
    const harness::outcome result = max3.wait();
    EXPECT_TRUE(harness::ended_with(result, 106));
    EXPECT_TRUE(harness::is_report(result.output, 106));
}

TEST(Max3OnAnOpenPipe, HoldsABadFirstTokenUntilTheInputEnds) {
    harness::process max3(harness::max3, "x 1 ",
                          {.in = harness::input::open_pipe, .out = harness::output::terminal});
    EXPECT_EQ(harness::printable(max3.output_within(300ms)), harness::printable(""));
    EXPECT_TRUE(max3.running());
    // Nothing is pending, so this closes the only write end at once, and the third read meets the
    // end of input.
    max3.close_input();
    const harness::outcome result = max3.wait();
    EXPECT_TRUE(harness::ended_with(result, 106));
    EXPECT_TRUE(harness::is_report(result.output, 106));
}

}  // namespace
