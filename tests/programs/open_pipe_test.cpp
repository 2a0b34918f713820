// SPDX-License-Identifier: MIT
// The programs on a terminal, fed through a pipe that stays open: when each
// one answers, and when it holds back, while more input may still come.
#include <gtest/gtest.h>

#include <chrono>

#include "cases.h"
#include "harness.h"
#include "report_check.h"
#include "runner.h"

namespace {

using cases::program;
using namespace std::chrono_literals;

const harness::options open_pipe_to_terminal{.in = cases::source::open_pipe,
                                             .out = cases::sink::terminal};

// A pipe hands over what has been written so far: a token that reaches the
// end of one request goes on in the next, and the line comes as soon as the
// token has ended, with the input still open.
TEST(DigitsumOnAnOpenPipe, WaitsForTheEndOfATokenThenAnswers) {
    harness::process digitsum(program::digitsum, "12", open_pipe_to_terminal);
    EXPECT_EQ(digitsum.output_within(200ms), "");
    EXPECT_TRUE(digitsum.running());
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
    const runner::outcome result = listmax.wait();
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
    EXPECT_FALSE(listmax.feed("2 3 4\r\n")) << "the values after the bad one found a reader";
}

// The count is checked once its line has been skipped: a bad count shows
// nothing while the rest of its line may still come, and is reported when
// the line ends, or the input.
TEST(ListmaxOnAnOpenPipe, HoldsABadCountUntilItsLineEnds) {
    harness::process listmax(program::listmax, "abc 1 2", open_pipe_to_terminal);
    EXPECT_EQ(listmax.output_within(300ms), "");
    EXPECT_TRUE(listmax.running());
    ASSERT_TRUE(listmax.feed(" 3\r"));
    EXPECT_EQ(listmax.output_within(200ms), "");
    EXPECT_TRUE(listmax.running());
    ASSERT_TRUE(listmax.feed("\n"));
    const runner::outcome result = listmax.wait();
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
}

TEST(ListmaxOnAnOpenPipe, HoldsABadCountWithoutLineEndUntilTheInputEnds) {
    harness::process listmax(program::listmax, "abc 1 2", open_pipe_to_terminal);
    EXPECT_EQ(listmax.output_within(300ms), "");
    EXPECT_TRUE(listmax.running());
    listmax.close_input();
    const runner::outcome result = listmax.wait();
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
}

// The one check comes after the third read: a bad first token shows nothing
// while the program waits for two more tokens or the end of input.
TEST(Max3OnAnOpenPipe, HoldsABadFirstTokenUntilTwoMoreArrive) {
    harness::process max3(program::max3, "x ", open_pipe_to_terminal);
    EXPECT_EQ(max3.output_within(300ms), "");
    EXPECT_TRUE(max3.running());
    ASSERT_TRUE(max3.feed("1 "));
    EXPECT_EQ(max3.output_within(200ms), "");
    EXPECT_TRUE(max3.running());
    ASSERT_TRUE(max3.feed("2 "));
    const runner::outcome result = max3.wait();
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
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
    EXPECT_EQ(max3.output_within(300ms), "");
    EXPECT_TRUE(max3.running());
    max3.close_input();
    const runner::outcome result = max3.wait();
    EXPECT_TRUE(runner::ended_with(result, 106));
    EXPECT_TRUE(report_check::is_report(result.output, 106));
}

}  // namespace
