// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_os.h"
#include "fixture.h"
#include "numio/numio.h"
#include "token_rows.h"

namespace {

using namespace std::string_literals;
using token_table::token_row;

// One call and the number of requests the system has seen once it returns.
struct input_call {
    enum { read_integer, skip_line, start, token_ahead } kind;
    std::optional<std::int32_t> value;  // empty: a value without meaning; token_ahead: 1 or 0
    std::size_t requests;
    std::optional<std::int32_t> code;  // io_result right after, where it matters
};

input_call read(std::optional<std::int32_t> value, std::size_t requests) {
    return {input_call::read_integer, value, requests, std::nullopt};
}
input_call read(std::optional<std::int32_t> value, std::size_t requests, std::int32_t code) {
    return {input_call::read_integer, value, requests, code};
}
input_call skip(std::size_t requests) {
    return {input_call::skip_line, std::nullopt, requests, std::nullopt};
}
input_call ahead(bool found, std::size_t requests) {
    return {input_call::token_ahead, found ? 1 : 0, requests, std::nullopt};
}
input_call ahead(bool found, std::size_t requests, std::int32_t code) {
    return {input_call::token_ahead, found ? 1 : 0, requests, code};
}
// A second start(), as a program of one's own may make: io_result is 0 and
// nothing has ended; the next read opens standard input again and asks for
// a new block, and what is left of the old one is gone.
input_call restart(std::size_t requests) { return {input_call::start, std::nullopt, requests, 0}; }
constexpr std::nullopt_t meaningless = std::nullopt;

struct input_script {
    std::string name;
    std::vector<fake::read_step> steps;
    std::vector<input_call> calls;
    std::int32_t io_result;  // after the last call
    bool ended;
};

// A script by its name: the test list names each case so.
void PrintTo(const input_script& script, std::ostream* out) { *out << script.name; }

std::string zeros(std::size_t count) { return std::string(count, '0'); }
std::string spaces(std::size_t count) { return std::string(count, ' '); }

const input_script read_scripts[] = {
    {"TwoTokensThenEndOfData",
     {{"12 34\n"}},
     {read(12, 1), read(34, 1), read(0, 2), read(0, 2)},
     0,
     true},
    {"EmptyInput", {}, {read(0, 1), read(0, 1), skip(1)}, 0, true},
    {"TokenSplitAcrossTwoBlocks", {{"12"}, {"345 "}}, {read(12345, 2), read(0, 3)}, 0, true},
    {"LastTokenNeedsTheEndOfData", {{"42"}}, {read(42, 2), read(0, 2)}, 0, true},
    {"DeliveriesShorterThanABlock",
     {{"1"}, {"2"}, {" "}, {"3"}},
     {read(12, 3), read(3, 5)},
     0,
     true},
    {"DelimitersOverSeveralBlocks",
     {{std::string(200, '\n') + "\r\t 7"}},
     {read(7, 3), read(0, 3)},
     0,
     true},
    // The 33rd byte begins the next token, wherever the blocks end.
    {"ThirtyThreeZerosThenFive", {{zeros(33) + "5"}}, {read(0, 1), read(5, 2)}, 0, true},
    {"ThirtyTwoZerosFillTheBlock",
     {{spaces(96) + zeros(33) + "5"}},
     {read(0, 1), read(5, 3)},
     0,
     true},
    {"ThirtyThreeZerosAcrossBlocks",
     {{spaces(110) + zeros(33) + "5"}},
     {read(0, 2), read(5, 3)},
     0,
     true},
    {"ThirtySecondByteEndsALaterBlock",
     {{spaces(110) + zeros(18)}, {zeros(14)}, {"5 "}},
     {read(0, 2), read(5, 3)},
     0,
     false},
    {"FortyDigits",
     {{"1234567890123456789012345678901234567890\n"}},
     {read(meaningless, 1), read(34567890, 1), read(0, 2)},
     106,
     true},
    {"InvalidTokenThenValidOne", {{"x 7"}}, {read(meaningless, 1), read(7, 2)}, 106, true},
    // A failed request is the end of input for one fetch only.
    {"FailedRequestBeforeAToken", {{"", 5}, {"7 "}}, {read(0, 1), read(7, 2)}, 5, false},
    {"FailedRequestSplitsAToken",
     {{"12"}, {"", 5}, {"345 "}},
     {read(12, 2), read(345, 3)},
     5,
     false},
    {"ConversionFailureReplacesSystemCode",
     {{"", 5}, {"x "}},
     {read(0, 1), read(meaningless, 2)},
     106,
     false},
    // 0x1A ends the input for good, and nothing after it is requested.
    {"EndOfInputByte",
     {{"12\x1A"
       "34 56"},
      {"78"}},
     {read(12, 1), read(0, 1), skip(1), read(0, 1)},
     0,
     true},
    // The byte that ends the token was fetched to find that end: the input
    // has ended once the token is read, before any further call.
    {"EndOfInputByteRightAfterAToken", {{"12\x1A"}}, {read(12, 1)}, 0, true},
    {"EndOfInputByteRightAfterALongToken",
     {{"-0x" + zeros(20) +
       "7fff\x1A"
       "5 "}},
     {read(-0x7fff, 1)},
     0,
     true},
    {"EndOfInputByteAfterDelimiters",
     {{"12 \r\n\x1A"
       " 34 "}},
     {read(12, 1), read(0, 1), read(0, 1)},
     0,
     true},
    {"EndOfInputByteFirst", {{"\x1A"s + "5"}}, {read(0, 1), read(0, 1)}, 0, true},
    {"EndOfInputByteStartsABlock",
     {{"12 "}, {"\x1A"s + "34\n"}, {"56"}},
     {read(12, 1), read(0, 2), read(0, 2)},
     0,
     true},
    {"EndOfInputByteEndsAToken",
     {{"12"}, {"\x1A"s + "34"}, {"56"}},
     {read(12, 2), read(0, 2)},
     0,
     true},
};

const input_script skip_line_scripts[] = {
    {"RestOfTheLine", {{"5 9 9\n7\n"}}, {read(5, 1), skip(1), read(7, 1), read(0, 2)}, 0, true},
    {"LineFeedRightAfterTheToken", {{"5\n7 "}}, {read(5, 1), skip(1), read(7, 1)}, 0, false},
    {"CarriageReturnLineFeed", {{"5\r\n7 "}}, {read(5, 1), skip(1), read(7, 1)}, 0, false},
    {"LoneCarriageReturnIsPartOfTheLine",
     {{"5\r7\n8 "}},
     {read(5, 1), skip(1), read(8, 1)},
     0,
     false},
    {"BeforeAnyRead", {{"1 2\n3 "}}, {skip(1), read(3, 1)}, 0, false},
    {"LineEndsInTheNextBlock", {{"5 9"}, {"9\n7 "}}, {read(5, 1), skip(2), read(7, 2)}, 0, false},
    {"LineFeedEndsTheBlock", {{"5 \n"}, {"7 "}}, {read(5, 1), skip(1), read(7, 2)}, 0, false},
    {"TwoLinesWhereALineFeedEndsTheBlock",
     {{"5\n"}, {"6\n7 "}},
     {skip(1), skip(2), read(7, 2)},
     0,
     false},
    {"EndOfData", {{"5 6"}}, {read(5, 1), skip(2), read(0, 2)}, 0, true},
    {"EndOfInputByte",
     {{"5 6\x1A\n7 "}, {"8 "}},
     {read(5, 1), skip(1), read(0, 1), skip(1)},
     0,
     true},
    // The rest of the line is still to come after a failed request.
    {"FailedRequest", {{"5 "}, {"", 9}, {"6\n7 "}}, {read(5, 1), skip(2), read(6, 3)}, 9, false},
};

// The byte that ends a token is put back, wherever the token lies and
// whatever its form: a token after another in the same block, the first of
// a block, a 0x token (a form the kernels need not take), and tokens split
// between two blocks or ending at the block's last byte. A line feed after
// it must still end the line for skip_line, and 0x1A must still end the
// input.
struct token_place {
    const char* name;
    std::vector<std::string> blocks;  // what follows the token goes after the last
    std::vector<input_call> before;   // the calls for the tokens in front of it
    std::int32_t value;
    std::size_t requests;  // once the token is read
};

struct token_follower {
    const char* name;
    const char* bytes;
    bool skip_line;                    // skip_line before the next read
    std::optional<std::int32_t> next;  // what the next read gives; empty: 0, the input ended
};

std::vector<input_script> delimiter_after_token_scripts() {
    const token_place places[] = {
        {"DollarAfterAToken", {"0 -$1F"}, {read(0, 1)}, -31, 1},
        {"DecimalAfterAToken", {"0 -12"}, {read(0, 1)}, -12, 1},
        {"DollarFirstInTheBlock", {"-$1F"}, {}, -31, 1},
        {"ZeroXAfterAToken", {"0 -0x1F"}, {read(0, 1)}, -31, 1},
        {"DollarSplitBetweenBlocks", {spaces(126) + "-$", "1F"}, {}, -31, 2},
        {"ZeroXSplitBetweenBlocks", {spaces(126) + "-0", "x1F"}, {}, -31, 2},
        {"DollarEndingTheBlock", {spaces(125) + "-$1", ""}, {}, -1, 2},
    };
    const token_follower followers[] = {
        {"LineFeedThenSkipLine", "\n8\n9 ", true, 8},
        {"LineFeedThenRead", "\n8 ", false, 8},
        {"SpaceThenSkipLine", " \n8 ", true, 8},
        {"SpaceThenRead", " 8 ", false, 8},
        {"EndOfInputByteThenRead", "\x1A 8 ", false, std::nullopt},
        {"EndOfInputByteThenSkipLine", "\x1A\n8 ", true, std::nullopt},
    };
    std::vector<input_script> scripts;
    for (const token_place& place : places) {
        for (const token_follower& follower : followers) {
            input_script script{
                std::string(place.name) + follower.name, {}, place.before, 0, !follower.next};
            for (const std::string& block : place.blocks)
                script.steps.push_back({block});
            script.steps.back().bytes += follower.bytes;
            script.calls.push_back(read(place.value, place.requests));
            if (follower.skip_line) script.calls.push_back(skip(place.requests));
            script.calls.push_back(read(follower.next.value_or(0), place.requests));
            scripts.push_back(std::move(script));
        }
    }
    return scripts;
}

// The block's edges: a token that reaches the block's end or the byte
// before it, a run that goes on into the next block or is cut there, a
// failure amid valid tokens of one block, and reads in a block full of
// tokens, before and after skip_line.
const std::string full_block_of_ones = [] {
    std::string ones;
    for (int i = 0; i < 64; ++i)
        ones += "1 ";
    return ones;
}();

const input_script block_edge_scripts[] = {
    {"TokenEndingAtTheBytesBeforeTheLast",
     {{spaces(125) + "12 "}, {"7 "}},
     {read(12, 1), read(7, 2)},
     0,
     false},
    {"TokensEndingAtTheLastByteAndTheOneBefore",
     {{spaces(124) + "1 2"}, {" 3 "}},
     {read(1, 1), read(2, 2), read(3, 2)},
     0,
     false},
    {"ThirtyTwoBytesEndingAtTheBlocksLastByte",
     {{spaces(96) + zeros(31) + "7"}, {"8 "}},
     {read(7, 1), read(8, 2)},
     0,
     false},
    {"FortyByteRunAcrossTheBlockEnd",
     {{spaces(108) + zeros(20)}, {zeros(19) + "7 "}},
     {read(0, 2), read(7, 2)},
     0,
     false},
    {"SignAsTheBlocksLastByte",
     {{spaces(127) + "-"}, {"5 6 "}},
     {read(-5, 2), read(6, 2)},
     0,
     false},
    {"InvalidTokenAmidValidOnes",
     {{"1 2 3x 4 5 "}},
     {read(1, 1, 0), read(2, 1, 0), read(meaningless, 1, 106), read(4, 1, 106), read(5, 1, 106)},
     106,
     false},
    {"SixtyFourOneDigitTokens",
     {{full_block_of_ones}, {"\n2 "}},
     {read(1, 1), read(1, 1), skip(2), read(2, 2)},
     0,
     false},
    {"SkipLineRightAfterAReadInTheBlock",
     {{"5 6 7\n8 9\n" + full_block_of_ones.substr(10)}},
     {read(5, 1), skip(1), read(8, 1), read(9, 1), read(1, 1)},
     0,
     false},
    {"EndByteAfterAZeroInTheBlock",
     {{"0 5\x1A"
       "6 "}},
     {read(0, 1), read(5, 1), read(0, 1)},
     0,
     true},
    {"FailedRequestAfterACarriedToken",
     {{spaces(126) + "12"}, {"", 5}, {"34 "}},
     {read(12, 2, 5), read(34, 3, 5)},
     5,
     false},
};

// Where the next tokens start is found for a whole block when it arrives,
// and the kernel takes the token at the next start: the block's end with
// bytes of an older block behind it, 0x1A, the two halves of the block, a
// token that the kernel declines, a cut after 32 bytes, and skip_line must
// each leave the next start where the skip of delimiters would stop.
const input_script token_start_scripts[] = {
    {"ShortBlockAfterAFullOne",
     {{spaces(120) + "1 2 3 4 "}, {"5 "}},
     {read(1, 1), read(2, 1), read(3, 1), read(4, 1), read(5, 2), read(0, 3)},
     0,
     true},
    {"EndOfInputByteAfterThirtyTwoBytes",
     {{zeros(32) + "\x1A\n5 6 "}},
     {read(0, 1), read(0, 1), read(0, 1)},
     0,
     true},
    {"TokensBetweenEndOfInputBytes",
     {{"1 \x1A 2 \x1A 3 "}},
     {read(1, 1), read(0, 1), read(0, 1)},
     0,
     true},
    {"TokensEachSideOfTheBlocksMiddle",
     {{spaces(60) + "1 2 34567 8 "}},
     {read(1, 1), read(2, 1), read(34567, 1), read(8, 1)},
     0,
     false},
    {"OnlyTheSecondHalfHasTokens",
     {{spaces(100) + "7 8 "}},
     {read(7, 1), read(8, 1), read(0, 2)},
     0,
     true},
    {"DeclinedTokenThenPlainOnes",
     {{"00000000000000000001 7 0x10 8 "}},
     {read(1, 1), read(7, 1), read(16, 1), read(8, 1)},
     0,
     false},
    {"ThirtyThreeBytesThenTokensInTheBlock",
     {{zeros(33) + "5 6 "}},
     {read(0, 1), read(5, 1), read(6, 1)},
     0,
     false},
    {"CarriedTokenThenTheSecondHalf",
     {{spaces(126) + "12"}, {"3 " + spaces(70) + "4 5 "}},
     {read(123, 2), read(4, 2), read(5, 2)},
     0,
     false},
    {"SkipLineIntoTheNextBlock",
     {{"5 9"}, {"9 8 7\n6 "}},
     {read(5, 1), skip(2), read(6, 2)},
     0,
     false},
    // Bytes 63 and 64, where the second half's starts take the first
    // half's last byte into account.
    {"TokenAcrossBytes63And64",
     {{"7" + spaces(61) + "1234 5 "}},
     {read(7, 1), read(1234, 1), read(5, 1), read(0, 2)},
     0,
     true},
    {"TokenStartsAtByte63",
     {{"7" + spaces(62) + "12 5 "}},
     {read(7, 1), read(12, 1), read(5, 1)},
     0,
     false},
    {"TokenStartsAtByte64",
     {{"7" + spaces(63) + "12 5 "}},
     {read(7, 1), read(12, 1), read(5, 1)},
     0,
     false},
    {"DelimiterAtByte63",
     {{"7" + spaces(61) + "1 2 "}},
     {read(7, 1), read(1, 1), read(2, 1)},
     0,
     false},
    {"DelimiterAtByte64",
     {{"7" + spaces(62) + "1 2 "}},
     {read(7, 1), read(1, 1), read(2, 1)},
     0,
     false},
    // skip_line that stops in the second half: no start of the first half
    // may stand in for one there, nor the place it stops for one in the
    // first half.
    {"SkipLineEndsOnByte64",
     {{"2" + spaces(62) + "\n7 8 "}},
     {read(2, 1), skip(1), read(7, 1), read(8, 1)},
     0,
     false},
    {"SkipLineEndsInTheSecondHalf",
     {{"5" +
       [] {
           std::string nines;
           for (int i = 0; i < 34; ++i)
               nines += " 9";
           return nines;
       }() +
       "\n123456789 7 "}},
     {read(5, 1), skip(1), read(123456789, 1), read(7, 1), read(0, 2)},
     0,
     true},
    {"CutAfterThirtyTwoBytesEndsInTheSecondHalf",
     {{"1" + spaces(49) + zeros(39) + "7 8 "}},
     {read(1, 1), read(0, 1), read(7, 1), read(8, 1)},
     0,
     false},
    // Tokens that the kernel declines in the second half, then plain ones.
    {"ZeroXTokenInTheSecondHalf",
     {{"1" + spaces(69) + "0x1F 5 6 "}},
     {read(1, 1), read(31, 1), read(5, 1), read(6, 1)},
     0,
     false},
    {"SignAloneInTheSecondHalf",
     {{"1" + spaces(69) + "+ 5 6 "}},
     {read(1, 1), read(meaningless, 1, 106), read(5, 1), read(6, 1)},
     106,
     false},
    {"ThirtyThreeBytesInTheSecondHalf",
     {{"1" + spaces(69) + zeros(32) + "5 6 7 "}},
     {read(1, 1), read(0, 1), read(5, 1), read(6, 1), read(7, 1)},
     0,
     false},
    // A second start() in the middle of a block, in either half.
    {"StartAgainInTheFirstHalf",
     {{"1 2 3 "}, {"4 5 "}},
     {read(1, 1), restart(1), read(4, 2), read(5, 2)},
     0,
     false},
    {"StartAgainInTheSecondHalf",
     {{spaces(70) + "1 2 3 "}, {"4 5 "}},
     {read(1, 1), restart(1), read(4, 2), read(5, 2), read(0, 3)},
     0,
     true},
    {"StartAgainInsideAToken",
     {{zeros(40) + " 2 "}, {"4 "}},
     {read(0, 1), restart(1), read(4, 2)},
     0,
     false},
    {"StartAgainAfterTheEnd",
     {{"1\x1A 2 "}, {"4 "}},
     {read(1, 1), restart(1), read(4, 2)},
     0,
     false},
    {"StartAgainClearsACode",
     {{"x 2 3 "}, {"4 "}},
     {read(meaningless, 1, 106), restart(1), read(4, 2)},
     0,
     false},
};

// token_ahead goes through the input as a read does: a request only once
// the block is used up, none after the end of the data or a 0x1A, a failed
// request recorded and made again by the next call; the delimiters it skips
// are gone, for skip_line too; a read after it takes the token it saw.
const input_script token_ahead_scripts[] = {
    {"PairsWithLineEnds",
     {{"1 2\n3 4\n"}},
     {ahead(true, 1), read(1, 1), read(2, 1), ahead(true, 1), read(3, 1), read(4, 1),
      ahead(false, 2), ahead(false, 2), read(0, 2)},
     0,
     true},
    {"LastPairOfZerosWithoutALineEnd",
     {{"1 2\n0 0"}},
     {ahead(true, 1), read(1, 1), read(2, 1), ahead(true, 1), read(0, 1), read(0, 2),
      ahead(false, 2)},
     0,
     true},
    {"EmptyInput", {}, {ahead(false, 1), ahead(false, 1), read(0, 1)}, 0, true},
    {"OnlyDelimiters", {{"\r\n \t\n"}}, {ahead(false, 2)}, 0, true},
    {"TwiceBeforeARead",
     {{"7 8"}},
     {ahead(true, 1), ahead(true, 1), read(7, 1), read(8, 2)},
     0,
     true},
    {"DelimitersOverSeveralBlocks",
     {{spaces(128)}, {"\n" + spaces(127)}, {" 7 "}},
     {ahead(true, 3), read(7, 3)},
     0,
     false},
    {"SkippedLineFeedIsGoneForSkipLine",
     {{"5\n6 7\n8 "}},
     {read(5, 1), ahead(true, 1), skip(1), read(8, 1)},
     0,
     false},
    {"AfterACutAfterThirtyTwoBytes",
     {{zeros(33) + "5"}},
     {read(0, 1), ahead(true, 1), read(5, 2), ahead(false, 2)},
     0,
     true},
    {"InsideADeclinedToken",
     {{"0x1F 00000000000000000001 7 "}},
     {ahead(true, 1), read(31, 1), ahead(true, 1), read(1, 1), ahead(true, 1), read(7, 1)},
     0,
     false},
    {"AtAnEndOfInputByte",
     {{"1 \x1A 2 "}, {"3 "}},
     {read(1, 1), ahead(false, 1), ahead(false, 1), read(0, 1), skip(1)},
     0,
     true},
    {"AtAnEndOfInputByteRightAfterAToken", {{"1\x1A 2 "}}, {read(1, 1), ahead(false, 1)}, 0, true},
    {"AtAnEndOfInputByteStartingABlock",
     {{"12 "}, {"\x1A"s + "34 "}},
     {read(12, 1), ahead(false, 2), read(0, 2)},
     0,
     true},
    {"AfterAFailedRequest",
     {{"", 5}, {"7 "}},
     {ahead(false, 1, 5), ahead(true, 2, 5), read(7, 2, 5)},
     5,
     false},
    {"AfterAFailedRequestAtTheBlocksEnd",
     {{"1 "}, {"", 9}, {"", 4}, {"\n2"}},
     {read(1, 1), ahead(false, 2, 9), ahead(false, 3, 4), ahead(true, 4), read(2, 5),
      ahead(false, 5)},
     4,
     true},
    {"ThenStartAgain",
     {{"1 2 "}, {"4 "}},
     {ahead(true, 1), restart(1), ahead(true, 2), read(4, 2)},
     0,
     false},
};

class input_scripts : public numio_table_test<input_script> {};

TEST_P(input_scripts, ReadsWhatTheSystemGivesAndAsksForNoMore) {
    const input_script& script = GetParam();
    fake::os().reads.assign(script.steps.begin(), script.steps.end());
    int starts = 1;
    for (std::size_t i = 0; i < script.calls.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        const input_call& call = script.calls[i];
        switch (call.kind) {
            case input_call::read_integer: {
                const std::int32_t value = numio::read_integer();
                if (call.value) {
                    EXPECT_EQ(value, *call.value);
                }
                break;
            }
            case input_call::skip_line: numio::skip_line(); break;
            case input_call::token_ahead:
                EXPECT_EQ(numio::token_ahead() ? 1 : 0, *call.value);
                break;
            case input_call::start:
                numio::start();
                ++starts;
                EXPECT_FALSE(numio::input_ended());
                break;
        }
        EXPECT_EQ(fake::os().read_sizes.size(), call.requests);
        if (call.code) {
            EXPECT_EQ(pending_code(), *call.code);
        }
    }
    EXPECT_EQ(pending_code(), script.io_result);
    EXPECT_EQ(numio::input_ended(), script.ended);
    EXPECT_EQ(fake::os().reads_after_end, 0);
    for (const std::size_t size : fake::os().read_sizes)
        EXPECT_EQ(size, 128U);
    // Every start is followed by a read, which opens standard input.
    EXPECT_EQ(fake::os().input_opens, starts);
}

INSTANTIATE_TEST_SUITE_P(ReadInteger, input_scripts, ::testing::ValuesIn(read_scripts));
INSTANTIATE_TEST_SUITE_P(SkipLine, input_scripts, ::testing::ValuesIn(skip_line_scripts));
INSTANTIATE_TEST_SUITE_P(DelimiterAfterToken, input_scripts,
                         ::testing::ValuesIn(delimiter_after_token_scripts()));
INSTANTIATE_TEST_SUITE_P(BlockEdges, input_scripts, ::testing::ValuesIn(block_edge_scripts));
INSTANTIATE_TEST_SUITE_P(TokenStarts, input_scripts, ::testing::ValuesIn(token_start_scripts));
INSTANTIATE_TEST_SUITE_P(TokenAhead, input_scripts, ::testing::ValuesIn(token_ahead_scripts));

// token_ahead at every place of a token in the first three blocks, the
// cuts at bytes 63/64 and 127/128 among them, and at every length of the
// block that ends there: true with the request of the block that holds the
// token's first byte and no more, and the reads after it as without it. A
// token of a form that the kernels decline (0x), and one that they take.
struct ahead_place {
    const char* token;
    std::int32_t value;
};

class token_ahead_places : public numio_table_test<ahead_place> {};

TEST_P(token_ahead_places, SeesTheTokenAtEveryBlockCut) {
    const ahead_place& place = GetParam();
    const std::string token = place.token;
    for (std::size_t at = 0; at < 3 * 128; ++at) {
        for (const bool short_block : {false, true}) {
            SCOPED_TRACE("token at byte " + std::to_string(at) +
                         (short_block ? ", in a block ending after it" : ""));
            start_numio();
            if (short_block) {
                // The token's block is delivered short, its bytes ending
                // with the token's first: its second byte is a new request.
                fake::os().reads = {{spaces(at) + token.substr(0, 1)}, {token.substr(1) + " 8\n"}};
            } else {
                fake::os().reads = {{spaces(at) + token + " 8\n"}};
            }
            const std::size_t requests = 1 + at / 128;
            ASSERT_TRUE(numio::token_ahead());
            ASSERT_EQ(fake::os().read_sizes.size(), requests);
            EXPECT_FALSE(numio::input_ended());
            ASSERT_EQ(numio::read_integer(), place.value);
            ASSERT_TRUE(numio::token_ahead());
            ASSERT_EQ(numio::read_integer(), 8);
            ASSERT_FALSE(numio::token_ahead());
            EXPECT_TRUE(numio::input_ended());
            EXPECT_EQ(pending_code(), 0);
            EXPECT_EQ(fake::os().reads_after_end, 0);
        }
    }
}

void PrintTo(const ahead_place& place, std::ostream* out) { *out << place.token; }

INSTANTIATE_TEST_SUITE_P(Tokens, token_ahead_places,
                         ::testing::Values(ahead_place{"12", 12}, ahead_place{"0x1F", 31}));

// Every token of the table through read_integer, wherever the blocks cut
// it: the value written in the table, or 106.
class placed_token : public ::testing::TestWithParam<token_row> {
  protected:
    // Reads the token from the scripted steps, after the given number of
    // tokens 0 in front of it; ended is what input_ended() says right after
    // the token, before any further fetch, where a placement fixes it.
    void expect_read(std::vector<fake::read_step> steps, std::size_t requests,
                     std::size_t zeros_before = 0, std::optional<bool> ended = std::nullopt) {
        const token_row& row = GetParam();
        start_numio();
        fake::os().reads.assign(steps.begin(), steps.end());
        for (std::size_t i = 0; i < zeros_before; ++i)
            EXPECT_EQ(numio::read_integer(), 0);
        const std::int32_t value = numio::read_integer();
        if (row.value) {
            EXPECT_EQ(value, *row.value);
            EXPECT_EQ(pending_code(), 0);
        } else {
            EXPECT_EQ(pending_code(), 106);
        }
        EXPECT_EQ(fake::os().read_sizes.size(), requests);
        if (ended) {
            EXPECT_EQ(numio::input_ended(), *ended);
        }
        EXPECT_EQ(numio::read_integer(), 0);  // nothing of the token is left over
        EXPECT_TRUE(numio::input_ended());
        EXPECT_EQ(fake::os().reads_after_end, 0);
    }
};

TEST_P(placed_token, GivesItsValueWhereverTheBlocksCutIt) {
    const std::string& token = GetParam().token;
    const bool full = token.size() == 32;  // then no request to find its end
    {
        SCOPED_TRACE("inside a block");
        expect_read({{" \r\n" + token + "\n"}}, 1, 0, false);
    }
    {
        // The first token of a block is read where the block is fetched,
        // the next one where the last ended.
        SCOPED_TRACE("after another token in the block");
        expect_read({{"0 " + token + "\n"}}, 1, 1);
    }
    {
        // No delimiter after it: no kernel takes it.
        SCOPED_TRACE("ended by 0x1A inside a block");
        expect_read({{" \r\n" + token + "\x1A" + "5 "}}, 1, 0, !full);
    }
    {
        SCOPED_TRACE("last in the data");
        expect_read({{token}}, full ? 1 : 2, 0, !full);
    }
    for (std::size_t split = 0; split <= token.size(); ++split) {
        SCOPED_TRACE("split after byte " + std::to_string(split));
        expect_read({{spaces(128 - split) + token.substr(0, split)}, {token.substr(split) + " "}},
                    full && split == token.size() ? 1 : 2);
    }
    std::vector<fake::read_step> bytes;
    for (const char b : token)
        bytes.push_back({std::string(1, b)});
    bytes.push_back({" "});
    {
        SCOPED_TRACE("one byte per request");
        expect_read(bytes, full ? token.size() : token.size() + 1);
    }
}

// The empty token is no token in the input: an input without one reads 0.
std::vector<token_row> tokens_of_the_input() {
    std::vector<token_row> rows;
    for (const token_row& row : token_table::token_rows) {
        if (!row.token.empty()) rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Tokens, placed_token, ::testing::ValuesIn(tokens_of_the_input()));

class input : public numio_test {};

TEST_F(input, RequestsTheNextBlockOnlyOnceTheLastIsConsumed) {
    std::string data;
    for (int i = 0; i < 150; ++i)
        data += "1 ";
    fake::os().reads = {{data}};  // 300 bytes: blocks of 128, 128 and 44
    for (std::size_t k = 0; k < 150; ++k) {
        ASSERT_EQ(numio::read_integer(), 1) << "token " << k;
        ASSERT_EQ(fake::os().read_sizes.size(), 1 + 2 * k / 128) << "token " << k;
    }
    EXPECT_FALSE(numio::input_ended());
    EXPECT_EQ(numio::read_integer(), 0);
    EXPECT_TRUE(numio::input_ended());
    EXPECT_EQ(fake::os().read_sizes, std::vector<std::size_t>(4, 128));
    EXPECT_EQ(fake::os().reads_after_end, 0);
}

TEST_F(input, UnavailableInputRecords104AndEveryFetchTriesAgain) {
    fake::os().input_available = {false, false};
    fake::os().reads = {{"7 8 "}};

    EXPECT_EQ(numio::read_integer(), 0);
    EXPECT_EQ(pending_code(), 104);
    EXPECT_FALSE(numio::input_ended());
    numio::skip_line();
    EXPECT_EQ(fake::os().input_opens, 2);
    EXPECT_TRUE(fake::os().read_sizes.empty());

    EXPECT_EQ(numio::read_integer(), 7);
    EXPECT_EQ(numio::read_integer(), 8);
    EXPECT_EQ(fake::os().input_opens, 3);  // open from then on
    EXPECT_EQ(fake::os().read_sizes.size(), 1U);
    EXPECT_EQ(pending_code(), 104);
}

TEST_F(input, TokenAheadRecords104AndTheNextCallTriesAgain) {
    fake::os().input_available = {false};
    fake::os().reads = {{"7 "}};
    EXPECT_FALSE(numio::token_ahead());
    EXPECT_EQ(pending_code(), 104);
    EXPECT_FALSE(numio::input_ended());
    EXPECT_TRUE(fake::os().read_sizes.empty());
    EXPECT_TRUE(numio::token_ahead());
    EXPECT_EQ(numio::read_integer(), 7);
    EXPECT_EQ(fake::os().input_opens, 2);
}

// The loop of numio.h over pairs: one line per pair, a last pair of zeros
// without a line end too, none for an empty input.
struct pair_loop_case {
    const char* input;
    std::vector<std::int32_t> sums;
};

class pair_loop : public numio_table_test<pair_loop_case> {};

TEST_P(pair_loop, GivesOneSumPerPair) {
    fake::os().reads = {{GetParam().input}};
    std::vector<std::int32_t> sums;
    while (numio::token_ahead()) {
        const std::int32_t a = numio::read_integer();
        const std::int32_t b = numio::read_integer();
        sums.push_back(a + b);
    }
    EXPECT_EQ(pending_code(), 0);
    EXPECT_EQ(sums, GetParam().sums);
}

void PrintTo(const pair_loop_case& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.input));
}

INSTANTIATE_TEST_SUITE_P(Inputs, pair_loop,
                         ::testing::Values(pair_loop_case{"1 2\n3 4\n", {3, 7}},
                                           pair_loop_case{"1 2\n0 0", {3, 0}},
                                           pair_loop_case{"", {}}));

// Every byte but 0x1A between 7 and 8: up to space it separates two tokens,
// from 0x21 up it joins them into one.
TEST(input_bytes, ClassifyEveryByteByItsValue) {
    for (unsigned b = 0; b < 256; ++b) {
        if (b == 0x1A) continue;
        SCOPED_TRACE("byte " + std::to_string(b));
        start_numio();
        fake::os().reads = {{"7"s + static_cast<char>(b) + "8\n"}};
        const std::int32_t first = numio::read_integer();
        if (b <= 0x20) {
            EXPECT_EQ(first, 7);
            EXPECT_EQ(numio::read_integer(), 8);
            EXPECT_EQ(pending_code(), 0);
        } else if (b >= '0' && b <= '9') {
            EXPECT_EQ(first, static_cast<std::int32_t>(708 + 10 * (b - '0')));
            EXPECT_EQ(pending_code(), 0);
        } else {
            EXPECT_EQ(pending_code(), 106);  // 7, b and 8 are one token
        }
        EXPECT_EQ(numio::read_integer(), 0);
        EXPECT_TRUE(numio::input_ended());
    }
}

}  // namespace
