// listmax: a count, the rest of its line dropped, then the largest of that
// many values, starting from -2147483647.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::row;
using namespace std::chrono_literals;

const std::string zeros32(32, '0');

const std::vector<row> listmax_rows = {
    {"ValuesOnTheNextLine", "3\r\n4 -2 9\r\n", "9"},
    {"ValuesOnSeveralLines", "3\n4\n-2\n9\n", "9"},
    {"AllNegative", "3\n-4 -2 -9\n", "-2"},
    {"LargestValue", "1\n2147483647\n", "2147483647"},
    {"CountZeroReadsNothing", "0\n5 6\n", "-2147483647"},
    {"NegativeCountReadsNothing", "-3\n5 6\n", "-2147483647"},
    {"Empty", "", "-2147483647"},
    {"SmallestValuesLeaveTheStart", "2\n-2147483648 -2147483648\n", "-2147483647"},
    {"RestOfCountLineDropped", "3 5 6 7\n", "0"},
    {"RestOfCountLineNotConverted", "2 junk\n5 7\n", "7"},
    {"MissingValueIsZero", "3\n8 9", "9"},
    {"MissingValueRaisesNegatives", "2\n-5", "0"},
    {"LastValueAtTheEnd", "1\n-5", "-5"},
    {"ExtraValuesNeverRead", "2\n1 2 3 100\n", "2"},
    {"CountWithoutLineEnd", "2", "0"},
    {"ManyReadsAtTheEnd", "1000000\n", "0"},
    {"BlankLinesBeforeCount", "\r\n\n2\n5 7\n", "7"},
    {"LoneCrDoesNotEndTheLine", "2\r5 7\n1 3\n", "3"},
    {"PlusSignCount", "+2\n5 7\n", "7"},
    {"HexadecimalCount", "$3\n4 8 6\n", "8"},
    {"HexadecimalCountMinusOne", "$FFFFFFFF\n5\n", "-2147483647"},
    {"CountTokenEndsAfter32Bytes", zeros32 + "2\n5 7\n", "-2147483647"},
    {"ValueTokenSplitAfter32Bytes", "2\n" + zeros32 + "9\n", "9"},
    {"EndOfInputByte",
     "3\n5\x1a"
     "9\n",
     "5"},
    {"BadCount", "abc\n1 2\n", "", 106},
    {"CountOutOfRange", "2147483648\n1 2\n", "", 106},
    {"FirstFailingValueStops", "3\n1 x 3\n", "", 106},
    {"BadLastValue", "2\nx", "", 106},
};

class ListmaxTable : public ::testing::TestWithParam<row> {};

TEST_P(ListmaxTable, WritesTheLineAndStatus) { harness::expect_row(harness::listmax, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, ListmaxTable, ::testing::ValuesIn(listmax_rows),
                         [](const auto& row_info) { return row_info.param.name; });

// The value check comes right after each read: a bad value is reported as
// soon as it has been read, with standard input still open and three values
// still due, and nothing reads the input after that.
TEST(ListmaxOnAnOpenPipe, ReportsABadValueWithoutWaitingForTheRest) {
    harness::process listmax(harness::listmax, "5\r\n1 x ",
                             {.in = harness::input::open_pipe, .out = harness::output::terminal});
    const harness::outcome result = listmax.wait();
    EXPECT_TRUE(harness::ended_with(result, 106));
    EXPECT_TRUE(harness::is_report(result.output, 106));
    EXPECT_FALSE(listmax.feed("2 3 4\r\n")) << "the values after the bad one found a reader";
}

// Once the input has ended, the reads still due change nothing but one 0 in
// the maximum: a count of 2147483647 must not cost two billion reads. The
// limit is generous; what is checked is that the run ends with the loop's
// result.
TEST(ListmaxHugeCount, EndsWithTheResultOfTheWholeLoop) {
    const std::vector<row> rows = {
        {"Positive", "2147483647\r\n5 -3\r\n", "5"},
        {"NegativesRaisedToZero", "2147483647\r\n-5 -3\r\n", "0"},
        {"EndInsideTheLastToken", "2147483647\n-5", "0"},
        {"EndOfInputByte", "2147483647\n7\x1a", "7"},
    };
    for (const row& case_row : rows) {
        SCOPED_TRACE(case_row.name);
        const harness::outcome result =
            harness::run(harness::listmax, case_row.input, {.time_limit = 60s});
        EXPECT_TRUE(harness::ended_with(result, 0));
        EXPECT_EQ(harness::printable(result.output),
                  harness::printable(harness::line(case_row.result)));
    }
}

}  // namespace
