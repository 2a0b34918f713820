// SPDX-License-Identifier: MIT
// Completing a write over a system write that may take only part of it:
// whatever the system takes in each call, the bytes must go out once each
// and in order, and a failure or a system that takes nothing must end it.
#include "numio/complete_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using numio::os::call_attempt;

// Ten different bytes: a resend of any of them shows in what arrived.
const std::string data = "0123456789";

constexpr int stalled = 1000 + EIO;  // a code no system write gives

call_attempt took(std::size_t count) { return {count, 0, false}; }
const call_attempt interrupted{0, EINTR, true};
call_attempt failed(int error) { return {0, error, false}; }

// Each byte taken only after a run of interruptions, each run shorter than
// the limit and all of them together longer: what the limit bounds is a run
// without progress, never the sum over the write.
constexpr int run_of_interruptions = 300;
static_assert(run_of_interruptions < numio::os::interrupted_call_retries &&
                  run_of_interruptions * 10 > numio::os::interrupted_call_retries,
              "ten runs of interruptions, one a byte of data");

// The same for writes that take nothing without an error: each run of them
// shorter than the limit, all of them together longer.
constexpr int run_of_stalls = 300;
static_assert(run_of_stalls < numio::os::stalled_write_retries &&
                  run_of_stalls * 10 > numio::os::stalled_write_retries,
              "ten runs of stalls, one a byte of data");

// Each byte of data taken by one call, after a run of run_length calls that
// all do before.
std::vector<call_attempt> each_byte_after(call_attempt before, int run_length) {
    std::vector<call_attempt> steps;
    for (std::size_t byte = 0; byte < data.size(); ++byte) {
        steps.insert(steps.end(), static_cast<std::size_t>(run_length), before);
        steps.push_back(took(1));
    }
    return steps;
}

struct script_row {
    const char* name;
    std::vector<call_attempt> steps;  // the last one repeats once they run out
    int result;
    std::size_t sent;  // how many of the bytes arrive
};

void PrintTo(const script_row& row, std::ostream* out) { *out << row.name; }

const script_row script_rows[] = {
    {"TakenWhole", {took(10)}, 0, 10},
    {"PartialThenTheRest", {took(3), took(7)}, 0, 10},
    {"PartialsOfVariousSizes", {took(1), took(4), took(2), took(3)}, 0, 10},
    {"OneByteAtATime", std::vector<call_attempt>(10, took(1)), 0, 10},
    {"AllButTheLastByteFirst", {took(9), took(1)}, 0, 10},
    {"InterruptedFirst", {interrupted, took(10)}, 0, 10},
    {"InterruptedBetweenPartials", {took(4), interrupted, interrupted, took(6)}, 0, 10},
    {"TakesNothingThenTheRest", {took(2), took(0), took(0), took(8)}, 0, 10},
    {"FailsAtOnce", {failed(EIO)}, EIO, 0},
    {"FailsAfterAPartial", {took(4), failed(ENOSPC)}, ENOSPC, 4},
    {"FailsAfterAnInterruptedPartial", {took(2), interrupted, took(3), failed(EPIPE)}, EPIPE, 5},
    {"FileSizeLimitAfterAPartial", {took(6), failed(EFBIG)}, EFBIG, 6},
    // Without an error, nothing would ever end this: it must give up.
    {"TakesNothingEver", {took(0)}, stalled, 0},
    {"TakesNothingEverAfterAPartial", {took(5), took(0)}, stalled, 5},
    {"InterruptedEver", {took(3), interrupted}, EINTR, 3},
    {"EveryByteAfterARunOfInterruptions", each_byte_after(interrupted, run_of_interruptions), 0,
     10},
    {"EveryByteAfterARunOfStalls", each_byte_after(took(0), run_of_stalls), 0, 10},
};

class complete_write : public ::testing::TestWithParam<script_row> {};

TEST_P(complete_write, SendsEachByteOnceInOrderUntilDoneOrFailed) {
    const script_row& row = GetParam();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::string arrived;
    std::size_t calls = 0;
    bool resumed_right = true;
    const int result = numio::os::complete_write(
        bytes, data.size(), stalled, [&](const unsigned char* rest, std::size_t left) {
            // Each call must start right after what has arrived so far.
            if (rest != bytes + arrived.size() || left != data.size() - arrived.size()) {
                resumed_right = false;
            }
            const call_attempt step = row.steps[std::min(calls, row.steps.size() - 1)];
            ++calls;
            arrived.append(reinterpret_cast<const char*>(rest), step.count);
            return step;
        });
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(arrived, data.substr(0, row.sent));
    EXPECT_TRUE(resumed_right) << "a call did not start where the previous one stopped";
    if (row.result != stalled && row.result != EINTR) {
        EXPECT_EQ(calls, row.steps.size()) << "calls after the end of the script";
    } else {
        // Given up after a bounded run of calls that made no progress.
        const int limit = row.result == EINTR ? numio::os::interrupted_call_retries
                                              : numio::os::stalled_write_retries;
        EXPECT_LE(calls, row.steps.size() + static_cast<std::size_t>(limit));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, complete_write, ::testing::ValuesIn(script_rows));

TEST(complete_write_nothing, MakesNoCall) {
    bool called = false;
    EXPECT_EQ(numio::os::complete_write(nullptr, 0, stalled,
                                        [&](const unsigned char*, std::size_t) {
                                            called = true;
                                            return took(0);
                                        }),
              0);
    EXPECT_FALSE(called);
}

// The retry rule on its own, as the reads of the POSIX layer meet it too:
// how many calls it makes, and what it gives back.
struct retry_row {
    const char* name;
    int interruptions;  // calls interrupted before the first that is not
    call_attempt then;  // what every call after them gives
    std::size_t calls;
    call_attempt result;
};

void PrintTo(const retry_row& row, std::ostream* out) { *out << row.name; }

constexpr int retry_limit = numio::os::interrupted_call_retries;

const retry_row retry_rows[] = {
    {"NotInterrupted", 0, took(5), 1, took(5)},
    {"InterruptedOnce", 1, took(5), 2, took(5)},
    {"InterruptedUpToTheLimit", retry_limit, took(5), retry_limit + 1, took(5)},
    // One more would succeed; the limit gives up first, with the signal's code.
    {"InterruptedPastTheLimit", retry_limit + 1, took(5), retry_limit + 1, interrupted},
    {"OtherFailureNotRetried", 0, failed(EAGAIN), 1, failed(EAGAIN)},
    {"InterruptedThenFailed", 2, failed(EIO), 3, failed(EIO)},
};

class retry_interrupted : public ::testing::TestWithParam<retry_row> {};

TEST_P(retry_interrupted, CallsAgainOnlyWhileInterruptedUpToTheLimit) {
    const retry_row& row = GetParam();
    std::size_t calls = 0;
    const call_attempt result = numio::os::retry_interrupted([&] {
        ++calls;
        return calls <= static_cast<std::size_t>(row.interruptions) ? interrupted : row.then;
    });
    EXPECT_EQ(calls, row.calls);
    EXPECT_EQ(result.count, row.result.count);
    EXPECT_EQ(result.error, row.result.error);
    EXPECT_EQ(result.interrupted, row.result.interrupted);
}

INSTANTIATE_TEST_SUITE_P(Retries, retry_interrupted, ::testing::ValuesIn(retry_rows));

}  // namespace
