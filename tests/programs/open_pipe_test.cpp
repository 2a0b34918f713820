// SPDX-License-Identifier: MIT
// The programs on a terminal, fed through a pipe that stays open: when each
// one answers, and when it holds back, while more input may still come.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cases.h"
#include "harness.h"
#include "report_check.h"
#include "runner.h"

namespace {

using cases::program;

const harness::options open_pipe_to_terminal{.in = cases::source::open_pipe,
                                             .out = cases::sink::terminal};

// Has shown nothing since the last look, once it has taken all it was fed
// and waits in its next read: its answer, if any, would be there by then.
::testing::AssertionResult holding_back(harness::process& p) {
    const std::optional<std::string> shown = p.output_by_next_read();
    if (!shown) {
        return ::testing::AssertionFailure()
               << (p.running() ? "it was never seen waiting for more input"
                               : "it ended without waiting for more input")
               << ", after showing '" << p.output() << "'";
    }
    if (!shown->empty()) return ::testing::AssertionFailure() << "it showed " << *shown;
    return ::testing::AssertionSuccess();
}

// Ends with the report of an invalid value, and its status.
void expect_reported_106(harness::process& p) {
    const runner::outcome result = p.wait();
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
}

// A pipe hands over what has been written so far: a token that reaches the
// end of one request goes on in the next, and the line comes as soon as the
// token has ended, with the input still open.
TEST(DigitsumOnAnOpenPipe, WaitsForTheEndOfATokenThenAnswers) {
    harness::process digitsum(program::digitsum, "12", open_pipe_to_terminal);
    EXPECT_TRUE(holding_back(digitsum));
    ASSERT_TRUE(digitsum.feed("3\r\n"));
    const runner::outcome result = digitsum.wait();
    EXPECT_TRUE(runner::ended_with(result, 0));
    EXPECT_EQ(result.output, "6\r\n");
}

// The value check comes right after each read: a bad value is reported as
// soon as it has been read, with standard input still open and three values
// still due, and nothing reads the input after that.
TEST(ListmaxOnAnOpenPipe, ReportsABadValueWithoutWaitingForTheRest) {
    harness::process listmax(program::listmax, "5\r\n1 x ", open_pipe_to_terminal);
    expect_reported_106(listmax);
    EXPECT_FALSE(listmax.feed("2 3 4\r\n")) << "the values after the bad one found a reader";
}

// The count is checked once its line has been skipped: a bad count shows
// nothing while the rest of its line may still come, and is reported when
// the line ends, or the input.
TEST(ListmaxOnAnOpenPipe, HoldsABadCountUntilItsLineEnds) {
    harness::process listmax(program::listmax, "abc 1 2", open_pipe_to_terminal);
    EXPECT_TRUE(holding_back(listmax));
    ASSERT_TRUE(listmax.feed(" 3\r"));
    EXPECT_TRUE(holding_back(listmax));
    ASSERT_TRUE(listmax.feed("\n"));
    expect_reported_106(listmax);
}

TEST(ListmaxOnAnOpenPipe, HoldsABadCountWithoutLineEndUntilTheInputEnds) {
    harness::process listmax(program::listmax, "abc 1 2", open_pipe_to_terminal);
    EXPECT_TRUE(holding_back(listmax));
    listmax.close_input();
    expect_reported_106(listmax);
}

// The one check comes after the third read: a bad first token shows nothing
// while the program waits for two more tokens or the end of input.
TEST(Max3OnAnOpenPipe, HoldsABadFirstTokenUntilTwoMoreArrive) {
    harness::process max3(program::max3, "x ", open_pipe_to_terminal);
    EXPECT_TRUE(holding_back(max3));
    ASSERT_TRUE(max3.feed("1 "));
    EXPECT_TRUE(holding_back(max3));
    ASSERT_TRUE(max3.feed("2 "));
    expect_reported_106(max3);
}

// The three values are in what the pipe handed over; a fourth token that
// reaches its end is never needed, so nothing waits for the rest of it.
TEST(Max3OnAnOpenPipe, AnswersWithoutWaitingForATokenItDoesNotRead) {
    harness::process max3(program::max3, "1 2 3 45", open_pipe_to_terminal);
    const runner::outcome result = max3.wait();
    EXPECT_TRUE(runner::ended_with(result, 0));
    EXPECT_EQ(result.output, "3\r\n");
}

TEST(Max3OnAnOpenPipe, HoldsABadFirstTokenUntilTheInputEnds) {
    harness::process max3(program::max3, "x 1 ", open_pipe_to_terminal);
    EXPECT_TRUE(holding_back(max3));
    max3.close_input();
    expect_reported_106(max3);
}

}  // namespace
