// SPDX-License-Identifier: MIT
// The block decoder of one kernel, against what the rules say of every run
// in a block. This file is built once for each kernel that the processor
// runs, with that kernel's folder on the include path. A run that the
// decoder calls plain must end where the rules end it and have the value
// the full conversion gives, and every run of the forms that all decoders
// take must be plain.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "decoder.h"
#include "numio/conversion.h"
#include "numio/kernel/block.h"

namespace {

using numio::detail::block_size;
using numio::detail::decoded_block;
using numio::detail::end_of_input_byte;
using numio::detail::front_margin;

// The input area laid out as the input stream keeps it: the carried bytes
// in front of the block with a delimiter before them, the block's bytes,
// and the copy of 0x1A after them. Every other byte is a digit, so that a
// decoder that lets one into a value gives a wrong value.
class input_block {
  public:
    input_block(std::string_view carried, std::string_view bytes) : carried_(carried.size()) {
        area_.fill('9');
        unsigned char* const start = block();
        std::memcpy(start - carried.size(), carried.data(), carried.size());
        start[-static_cast<std::ptrdiff_t>(carried.size()) - 1] = ' ';
        std::memcpy(start, bytes.data(), bytes.size());
        start[bytes.size()] = end_of_input_byte;
    }

    unsigned char* block() { return area_.data() + front_margin; }
    std::size_t carried() const { return carried_; }

  private:
    alignas(16) std::array<unsigned char, numio::detail::input_area_size> area_{};
    std::size_t carried_;
};

struct run {
    std::string bytes;
    std::size_t end;  // the offset of the delimiter after it
};

// The runs that end before the first end-of-input byte, by the rules.
std::vector<run> runs_by_the_rules(std::string_view carried, std::string_view bytes) {
    const std::string all = std::string(carried) + std::string(bytes) + '\x1A';
    std::vector<run> runs;
    std::size_t p = 0;
    for (;;) {
        while (numio::detail::is_delimiter(static_cast<unsigned char>(all[p])))
            ++p;
        const std::size_t start = p;
        while (numio::detail::is_token_byte(static_cast<unsigned char>(all[p])))
            ++p;
        if (static_cast<unsigned char>(all[p]) == end_of_input_byte) return runs;
        runs.push_back({all.substr(start, p - start), p - carried.size()});
    }
}

// What every decoder takes, by the rule in numio/kernel/block.h.
bool every_decoder_takes(std::string_view token) {
    std::string_view rest = token;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
    bool hexadecimal = false;
    if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
        hexadecimal = true;
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.size() > (hexadecimal ? 8U : 10U)) return false;
    for (const char c : rest) {
        const bool decimal = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!decimal && !(hexadecimal && letter)) return false;
    }
    return numio::detail::convert_token(reinterpret_cast<const unsigned char*>(token.data()),
                                        token.size())
        .ok;
}

struct block_case {
    std::string description;
    std::string carried;  // a token's bytes in front of the block
    std::string bytes;    // the block's bytes, at most block_size
};

void expect_decoded(const block_case& c) {
    SCOPED_TRACE(c.description);
    ASSERT_LE(c.bytes.size(), block_size);
    input_block area(c.carried, c.bytes);
    decoded_block got{};
    std::array<std::int32_t, numio::detail::max_runs> values{};
    numio::detail::decode_block(area.block(), area.carried(), got, values.data());
    const std::vector<run> want = runs_by_the_rules(c.carried, c.bytes);
    ASSERT_EQ(got.count, want.size()) << "how many runs end in the block";
    std::array<std::uint64_t, 2> ends{};
    for (const run& r : want)
        ends[r.end / 64] |= std::uint64_t{1} << (r.end % 64);
    EXPECT_EQ(got.ends, ends) << "where the runs end";
    for (std::size_t k = 0; k < want.size(); ++k) {
        const run& r = want[k];
        SCOPED_TRACE("run " + std::to_string(k) + " \"" + r.bytes + "\"");
        const bool plain = (got.exact >> k & 1U) == 0;
        if (!plain) {
            EXPECT_FALSE(every_decoder_takes(r.bytes)) << "left to the exact path";
            continue;
        }
        ASSERT_LE(r.bytes.size(), numio::detail::token_capacity) << "plain, but cut in two";
        const numio::detail::conversion expected = numio::detail::convert_token(
            reinterpret_cast<const unsigned char*>(r.bytes.data()), r.bytes.size());
        EXPECT_TRUE(expected.ok) << "plain, but it does not convert";
        EXPECT_EQ(values[k], expected.value);
    }
    for (std::size_t k = want.size(); k < numio::detail::max_runs; ++k)
        EXPECT_EQ(got.exact >> k & 1U, 1U) << "run " << k << " is past the last";
}

std::string zeros(std::size_t count) { return std::string(count, '0'); }
std::string spaces(std::size_t count) { return std::string(count, ' '); }

// Tokens whose digits end at every place of an eight- and a sixteen-byte
// window, in every form a decoder may take, each followed by every kind of
// byte: delimiters, 0x1A, a byte from 0x80 up, a letter, or nothing before
// the block's end; placed at the block's start, after delimiters, and at
// its end.
std::vector<block_case> window_cases() {
    const std::string decimal =
        "2147483647"
        "0123456789";
    const std::string hexadecimal =
        "8aBcDeF1"
        "23456789aB";
    struct form {
        const char* prefix;
        bool hexadecimal;
    };
    const form forms[] = {{"", false},  {"-", false}, {"+", false}, {"$", true}, {"-$", true},
                          {"+$", true}, {"x", true},  {"-x", true}, {"X", true}, {"-X", true}};
    const std::string after[] = {" ",    "\n", "\r", std::string(1, '\0'), "\t", "\x1A", "\x80",
                                 "\xFF", "a",  "."};
    std::vector<block_case> cases;
    for (const form& f : forms) {
        for (std::size_t size = 1; size <= 17; ++size) {
            const std::string& digits = f.hexadecimal ? hexadecimal : decimal;
            // The same length again with leading zeros, so that long runs
            // convert too.
            const std::string runs[] = {digits.substr(0, size),
                                        zeros(size - 1) + (f.hexadecimal ? "F" : "7")};
            for (const std::string& r : runs) {
                const std::string token = f.prefix + r;
                for (const std::string& next : after) {
                    const std::string text = token + next;
                    cases.push_back({"\"" + text + "\" at the block's start", "", text + " 5 "});
                    cases.push_back({"\"" + text + "\" after delimiters", "", " \r\n\t" + text});
                    cases.push_back({"\"" + text + "\" at the block's end", "",
                                     spaces(block_size - text.size()) + text});
                }
                cases.push_back({"\"" + token + "\" up to the block's end", "", token});
                cases.push_back({"\"" + token + "\" carried", token, " 5 "});
            }
        }
    }
    return cases;
}

// The other places where a run ends, and the bytes next to digits.
std::vector<block_case> edge_cases() {
    std::vector<block_case> cases = {
        {"31 bytes", "", zeros(30) + "7 "},
        {"32 bytes", "", zeros(31) + "7 "},
        {"33 bytes", "", zeros(32) + "7 "},
        {"40 bytes", "", zeros(39) + "7 "},
        {"32 bytes up to the block's end", "", zeros(31) + "7"},
        {"32 bytes of which 10 digits", "", zeros(22) + "2147483647\n"},
        {"a run of 15, 16 and 17 bytes", "",
         zeros(14) + "7 " + zeros(15) + "7 " + zeros(16) + "7 "},
        // Carried in front of the block, ended in it or at its first byte.
        {"carried decimal", "123", " 45"},
        {"carried negative", "-2147483", "648\n"},
        {"carried negative hexadecimal", "-$8000", "0000\n"},
        {"carried sign", "-", "7 "},
        {"carried lone sign", "+", " 5 "},
        {"carried lone sign, ended by 0x1A", "-",
         "\x1A"
         "5 "},
        {"carried lone digit", "7", " 5 "},
        {"carried, ended by the block's first byte", "-$F", "\nF"},
        {"carried, ended by 0x1A at the block's start", "12", "\x1A 3 "},
        {"carried up to the block's end", "12", "34"},
        {"carried 31 bytes", zeros(30) + "7", "8 9 "},
        {"carried 31 bytes, continued to 40", zeros(30) + "7", "12345678 9 "},
        {"carried, then a plain block", "-1", "2 3 4 5 6 7 8 9 "},
        {"carried, then a block of hexadecimal", "1", "2 $3 -$4 x5 X6 "},
        {"one digit before a delimiter at the block's second byte", "", "7 8"},
        {"an empty block", "", ""},
        {"a lone sign", "", "- 5 "},
        {"a lone plus among decimals", "", "1 + 5 "},
        {"a lone prefix", "", "$ 5 "},
        {"a sign and a prefix", "", "-$ 5 "},
        {"two signs", "", "--5 "},
        {"a sign after a digit", "", "5- 6 "},
        {"a prefix after a digit", "", "7$1 "},
        {"a doubled prefix", "", "$$1 "},
        {"0x", "", "0x1F "},
        {"-0x", "", "-0x1F "},
        {"largest", "", "2147483647 "},
        {"largest plus one", "", "2147483648 "},
        {"smallest", "", "-2147483648 "},
        {"smallest less one", "", "-2147483649 "},
        {"2^32", "", "4294967296 "},
        {"sixteen nines", "", "9999999999999999 "},
        {"-$80000000", "", "-$80000000 "},
        {"-$FFFFFFFF", "", "-$FFFFFFFF "},
        {"-$7FFFFFFF", "", "-$7FFFFFFF "},
        {"$100000000", "", "$100000000 "},
        {"hexadecimal letters past f", "", "$fg "},
        {"hexadecimal at and around the letters", "", "$@`GgAaFf "},
        {"a 0x1A in the middle", "", "1 2 3\x1A 4 5 "},
        {"a 0x1A after a delimiter", "", "1 2 \x1A 4 5 "},
        {"a sign as the block's last byte", "", spaces(127) + "-"},
        {"a sign before the block's last byte", "", spaces(126) + "- "},
        {"tokens ending at the last byte and the one before", "", spaces(124) + "1 2"},
        {"a token ending at the byte before the last", "", spaces(125) + "12 "},
    };
    // A range failure or a bad byte amid plain runs, and a block of 64
    // one-digit tokens, the most one block holds.
    std::string ones;
    for (int i = 0; i < 64; ++i)
        ones += std::to_string(i % 10) + " ";
    cases.push_back({"64 one-digit tokens", "", ones});
    cases.push_back({"64 one-digit tokens, carried in front", "7", " " + ones.substr(2)});
    cases.push_back({"an out-of-range token amid plain ones", "", "1 2 3 2147483648 4 5 -6 "});
    cases.push_back({"an invalid token amid plain ones", "", "1 2 3 4x 5 -6 "});
    cases.push_back({"a hexadecimal token amid decimal ones", "", "1 2 3 $4 5 -6 "});
    // Every byte from 0x7F up next to digits, and the end byte and the
    // delimiters that lie closest to the digits' neighbours.
    for (unsigned b = 0x7F; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        cases.push_back({"digits then byte " + std::to_string(b), "", "12" + byte + " 3 "});
        cases.push_back({"byte " + std::to_string(b) + " then digits", "", byte + "12 3 "});
        cases.push_back({"$ then byte " + std::to_string(b), "", "$1" + byte + " 3 "});
    }
    for (const unsigned b : {0x00U, 0x0DU, 0x1AU, 0x1FU, 0x20U, 0x21U, 0x2FU, 0x3AU, 0x7FU}) {
        const std::string byte(1, static_cast<char>(b));
        cases.push_back({"digits then byte " + std::to_string(b), "", "12" + byte + "3 "});
        cases.push_back({"hexadecimal then byte " + std::to_string(b), "", "-$1f" + byte + "3 "});
    }
    return cases;
}

// One token at every place of a block, alone and after another.
std::vector<block_case> placed_cases() {
    std::vector<block_case> cases;
    for (const std::string token : {"7", "-42", "2147483647", "-$1f", "12a"}) {
        for (std::size_t at = 0; at + token.size() <= block_size; ++at) {
            const std::string bytes =
                (spaces(at) + token + spaces(block_size)).substr(0, block_size);
            cases.push_back({token + " at byte " + std::to_string(at), "", bytes});
            if (at >= 2) {
                cases.push_back({token + " at byte " + std::to_string(at) + " after 5", "",
                                 "5" + bytes.substr(1)});
            }
        }
    }
    return cases;
}

// Blocks of tokens drawn from a mix of forms by a fixed sequence, so that
// both the block-wide conversion and the token-wise one meet every
// neighbour a run can have.
std::vector<block_case> mixed_cases() {
    const char* const vocabulary[] = {"0",
                                      "7",
                                      "-5",
                                      "+12",
                                      "123456",
                                      "-2147483648",
                                      "2147483647",
                                      "4294967296",
                                      "0000000000000009",
                                      "$FF",
                                      "-x7f",
                                      "1x",
                                      "-",
                                      "\x80",
                                      "99999999999",
                                      "000000000000000000000000000000001"};
    const char* const gaps[] = {" ", "\n", "\r\n", "  ", "\t"};
    std::vector<block_case> cases;
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t n) {
        state = state * 1'103'515'245U + 12'345U;
        return (state >> 16U) % n;
    };
    for (int i = 0; i < 2000; ++i) {
        // Mostly plain decimal, so that most blocks take the block-wide path.
        const bool plain_only = next(2) == 0;
        std::string bytes;
        while (bytes.size() < block_size) {
            bytes += vocabulary[next(plain_only ? 7 : 16)];
            bytes += gaps[next(5)];
        }
        bytes.resize(block_size - next(3));
        std::string carried;
        if (next(4) == 0) carried = vocabulary[next(plain_only ? 7 : 16)];
        if (carried.size() >= numio::detail::token_capacity) carried.clear();
        cases.push_back({"mixed block " + std::to_string(i), carried, bytes});
    }
    return cases;
}

TEST(block_decoder, DecodesTokensThatEndAnywhereInAWindow) {
    for (const block_case& c : window_cases())
        expect_decoded(c);
}

TEST(block_decoder, DecodesOrLeavesTheRunsAtTheEdges) {
    for (const block_case& c : edge_cases())
        expect_decoded(c);
}

TEST(block_decoder, DecodesATokenAtEveryPlaceOfTheBlock) {
    for (const block_case& c : placed_cases())
        expect_decoded(c);
}

TEST(block_decoder, DecodesBlocksOfMixedTokens) {
    for (const block_case& c : mixed_cases())
        expect_decoded(c);
}

}  // namespace
