// SPDX-License-Identifier: MIT
// The token kernel of one processor family, against what the rules say of
// each token. This file is built once for each kernel that the processor
// runs, with that kernel's folder on the include path. A kernel that takes
// a token must give its end and the value the full conversion gives, and
// it must take every token of the forms that all kernels share.
#include "kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "numio/conversion.h"
#include "numio/kernel/token.h"

namespace {

using numio::detail::token_scan;

// An input block laid out as the input stream keeps it: a margin in front,
// where a token that began in the last block is carried, the block's bytes,
// the copy of 0x1A after them, and a margin behind. Every byte that is not
// given is a digit, so that a kernel that lets one into a token's value
// gives a wrong value.
class input_block {
  public:
    static constexpr std::size_t front_margin = numio::detail::front_margin;
    static constexpr std::size_t block_size = numio::detail::block_size;

    // The token is the carried bytes, continued by the block's; without
    // carried bytes it starts at byte at of the block.
    input_block(std::string_view carried, std::string_view bytes, std::size_t at = 0) {
        area_.fill('9');
        unsigned char* const start = area_.data() + front_margin;
        std::memcpy(start - carried.size(), carried.data(), carried.size());
        std::memcpy(start, bytes.data(), bytes.size());
        end_ = start + bytes.size();
        *end_ = numio::detail::end_of_input_byte;
        token_ = start - carried.size() + at;
    }

    const unsigned char* token() const { return token_; }
    const unsigned char* end() const { return end_; }

  private:
    alignas(16) std::array<unsigned char, numio::detail::input_area_size> area_{};
    unsigned char* token_;
    unsigned char* end_;
};

struct token_case {
    std::string description;
    std::string carried;  // the token's bytes in front of the block
    std::string bytes;    // the block's bytes
    std::size_t at;       // where the token starts in the block, without carried bytes
};

std::string zeros(std::size_t count) { return std::string(count, '0'); }

// What every kernel takes, by the rule in numio/kernel/token.h.
bool every_kernel_takes(std::string_view token, bool delimiter_follows) {
    if (!delimiter_follows) return false;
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
    const numio::detail::conversion converted = numio::detail::convert_token(
        reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return converted.ok;
}

// Tokens whose digits end at every place of an eight- and a sixteen-byte
// window, in every form a kernel may take, each followed by every kind of
// byte: delimiters, 0x1A, a byte from 0x80 up, a letter, or nothing before
// the block's end; placed at the block's start, after delimiters, and at
// its end.
std::vector<token_case> window_cases() {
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
    std::vector<token_case> cases;
    for (const form& f : forms) {
        for (std::size_t size = 1; size <= 17; ++size) {
            const std::string& digits = f.hexadecimal ? hexadecimal : decimal;
            // The same length again with leading zeros, so that long runs
            // convert too.
            const std::string runs[] = {digits.substr(0, size),
                                        zeros(size - 1) + (f.hexadecimal ? "F" : "7")};
            for (const std::string& run : runs) {
                const std::string token = f.prefix + run;
                for (const std::string& next : after) {
                    const std::string text = token + next;
                    cases.push_back({"\"" + text + "\" at the block's start", "", text + " 5 ", 0});
                    cases.push_back({"\"" + text + "\" after delimiters", "", " \r\n\t" + text, 4});
                    const std::string end = std::string(input_block::block_size - text.size(), ' ');
                    cases.push_back(
                        {"\"" + text + "\" at the block's end", "", end + text, end.size()});
                }
                cases.push_back({"\"" + token + "\" up to the block's end", "", token, 0});
                cases.push_back({"\"" + token + "\" after delimiters up to the block's end", "",
                                 " \n" + token, 2});
            }
        }
    }
    return cases;
}

// The other places where a token ends, and the bytes next to digits.
std::vector<token_case> edge_cases() {
    std::vector<token_case> cases = {
        // At 32 bytes: a token is cut there, whatever follows.
        {"31 bytes", "", zeros(30) + "7 ", 0},
        {"32 bytes", "", zeros(31) + "7 ", 0},
        {"33 bytes", "", zeros(32) + "7 ", 0},
        {"40 bytes", "", zeros(39) + "7 ", 0},
        {"32 bytes up to the block's end", "", zeros(31) + "7", 0},
        {"32 bytes of which 10 digits", "", zeros(22) + "2147483647\n", 0},
        // Carried in front of the block, ended by the block's first byte.
        {"carried decimal", "123", " 45", 0},
        {"carried negative", "-2147483", "648\n", 0},
        {"carried negative hexadecimal", "-$8000", "0000\n", 0},
        {"carried sign", "-", "7 ", 0},
        {"carried lone sign", "+", " 5", 0},
        {"carried 31 bytes", zeros(30) + "7", "8 9", 0},
        {"carried, ended by the block's first byte", "-$F", "\nF", 0},
        {"carried, ended by 0x1A at the block's start", "12", "\x1A 3", 0},
        {"carried up to the block's end", "12", "34", 0},
        {"one digit before a delimiter at the block's second byte", "", "7 8", 0},
        {"a token at the block's end byte", "", "", 0},
        {"a lone sign", "", "- 5", 0},
        {"a lone prefix", "", "$ 5", 0},
        {"a sign and a prefix", "", "-$ 5", 0},
        {"two signs", "", "--5 ", 0},
        {"a prefix after a digit", "", "7$1 ", 0},
        {"a doubled prefix", "", "$$1 ", 0},
        {"0x", "", "0x1F ", 0},
        {"-0x", "", "-0x1F ", 0},
        // Range boundaries.
        {"largest", "", "2147483647 ", 0},
        {"largest plus one", "", "2147483648 ", 0},
        {"smallest", "", "-2147483648 ", 0},
        {"smallest less one", "", "-2147483649 ", 0},
        {"2^32", "", "4294967296 ", 0},
        {"sixteen nines", "", "9999999999999999 ", 0},
        {"-$80000000", "", "-$80000000 ", 0},
        {"-$FFFFFFFF", "", "-$FFFFFFFF ", 0},
        {"-$7FFFFFFF", "", "-$7FFFFFFF ", 0},
        {"$100000000", "", "$100000000 ", 0},
        {"hexadecimal letters past f", "", "$fg ", 0},
        {"hexadecimal at and around the letters", "", "$@`GgAaFf ", 0},
    };
    // Every byte from 0x80 up next to digits, and the end byte and the
    // delimiters that lie closest to the digits' neighbours.
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        cases.push_back({"digits then byte " + std::to_string(b), "", "12" + byte + " ", 0});
        cases.push_back({"byte " + std::to_string(b) + " then digits", "", byte + "12 ", 0});
        cases.push_back({"$ then byte " + std::to_string(b), "", "$1" + byte + " ", 0});
    }
    for (const unsigned b : {0x00U, 0x0DU, 0x1AU, 0x1FU, 0x20U, 0x21U, 0x2FU, 0x3AU, 0x7FU}) {
        const std::string byte(1, static_cast<char>(b));
        cases.push_back({"digits then byte " + std::to_string(b), "", "12" + byte + "3 ", 0});
        cases.push_back(
            {"hexadecimal then byte " + std::to_string(b), "", "-$1f" + byte + "3 ", 0});
    }
    return cases;
}

void expect_scan(const token_case& c) {
    SCOPED_TRACE(c.description);
    const input_block block(c.carried, c.bytes, c.at);
    // The token by the rules: its bytes, at most 32, and what ends it.
    const unsigned char* end = block.token();
    while (end != block.token() + numio::detail::token_capacity &&
           numio::detail::is_token_byte(*end))
        ++end;
    const bool delimiter_follows = end != block.end() && numio::detail::is_delimiter(*end);
    const auto size = static_cast<std::size_t>(end - block.token());
    const std::string_view token(reinterpret_cast<const char*>(block.token()), size);

    const token_scan got = numio::detail::scan_token(block.token());
    if (got.end == nullptr) {
        EXPECT_FALSE(every_kernel_takes(token, delimiter_follows)) << "declined";
        return;
    }
    EXPECT_EQ(got.end - block.token(), end - block.token()) << "where it ends";
    EXPECT_TRUE(delimiter_follows) << "taken without a delimiter after it";
    const numio::detail::conversion expected = numio::detail::convert_token(block.token(), size);
    EXPECT_TRUE(expected.ok) << "taken, but it does not convert";
    EXPECT_EQ(got.value, expected.value);
}

TEST(token_kernel, TakesTokensThatEndAnywhereInItsWindow) {
    for (const token_case& c : window_cases())
        expect_scan(c);
}

TEST(token_kernel, TakesOrDeclinesTokensAtTheEdges) {
    for (const token_case& c : edge_cases())
        expect_scan(c);
}

}  // namespace
