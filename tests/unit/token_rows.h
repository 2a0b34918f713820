// SPDX-License-Identifier: MIT
// Tokens and what each is worth by the rules, or that it must not convert:
// the one table that the conversion (conversion_test.cpp), read_integer
// wherever the blocks cut a token (input_test.cpp) and every token kernel
// (kernel_test.cpp) are held to. Each test places the tokens in its own
// way; a new token is a new row here, and all three try it.
#ifndef NUMIO_TESTS_UNIT_TOKEN_ROWS_H
#define NUMIO_TESTS_UNIT_TOKEN_ROWS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace token_table {

struct token_row {
    std::string token;                  // 0 to 32 token bytes, each above space
    std::optional<std::int32_t> value;  // empty: the token must not convert
};

inline void PrintTo(const token_row& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.token);
}

inline constexpr std::nullopt_t fails = std::nullopt;
inline constexpr std::int32_t int_min = INT32_MIN;
inline constexpr std::int32_t int_max = INT32_MAX;

inline std::string zeros(std::size_t count) { return std::string(count, '0'); }

inline const std::vector<token_row> token_rows = {
    // Decimal, both signs, of one to nine digits.
    {"0", 0},
    {"7", 7},
    {"-0", 0},
    {"+0", 0},
    {"+5", 5},
    {"-5", -5},
    {"-7", -7},
    {"12", 12},
    {"+17", 17},
    {"123", 123},
    {"1234", 1234},
    {"007", 7},
    {"-007", -7},
    {"1234567", 1234567},
    {"12345678", 12345678},
    {"123456789", 123456789},
    {"-12345678", -12345678},
    {"+123456789", 123456789},
    // The range's ends and their neighbours.
    {"2147483647", int_max},
    {"+2147483647", int_max},
    {"2147483648", fails},
    {"+2147483648", fails},
    {"-2147483647", -int_max},
    {"-2147483648", int_min},
    {"-2147483649", fails},
    {"4294967295", fails},
    {"4294967296", fails},
    // Would wrap to a small value in 64 bits if the range were checked late.
    {"18446744073709551617", fails},
    {"999999999999999", fails},
    {"9999999999999999", fails},
    {"99999999999999999999", fails},
    {std::string(32, '9'), fails},
    // Leading zeros, up to the whole 32 bytes.
    {"000000000000007", 7},
    {"0000000000000007", 7},
    {"000002147483647", int_max},
    {"000002147483648", fails},
    {"-00002147483648", int_min},
    {zeros(22) + "2147483647", int_max},
    {"-" + zeros(21) + "2147483648", int_min},
    {zeros(32), 0},
    {zeros(30) + "7", 7},
    {zeros(30) + "78", 78},
    {zeros(31) + "1", 1},
    {zeros(31) + "7", 7},
    // Not decimal: the neighbours of the digits, other syntax, bare signs.
    {"12a", fails},
    {"12345678a", fails},
    {"1/", fails},
    {"1:", fails},
    {"12!3", fails},
    {"12/3", fails},
    {"12:3", fails},
    {"12\x7F"
     "3",
     fails},
    {"1.5", fails},
    {"1e5", fails},
    {"1-", fails},
    {"+", fails},
    {"-", fails},
    {"--1", fails},
    {"--5", fails},
    {"+-1", fails},
    {"-+1", fails},
    {"", fails},
    // The five hexadecimal prefixes, either case of digits.
    {"$0", 0},
    {"$1", 1},
    {"$FF", 255},
    {"$ff", 255},
    {"$aBcD", 0xABCD},
    {"0x1f", 31},
    {"0x1F", 31},
    {"0X1F", 31},
    {"0x10", 16},
    {"x10", 16},
    {"X10", 16},
    {"+0x10", 16},
    {"$12345678", 305419896},
    // 32 bits read as two's complement; "-" negates modulo 2^32.
    {"$7FFFFFFF", int_max},
    {"$80000000", int_min},
    {"$FFFFFFFF", -1},
    {"+$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", int_min},
    {"-$7FFFFFFF", -int_max},
    {"-x7fffffff", -int_max},
    {"-0x0", 0},
    {"-0xFFFFFFFF", 1},
    // Negative hexadecimal of several lengths and every prefix: only a
    // minus that is applied gives these values.
    {"-$1", -1},
    {"-$F", -15},
    {"-$10", -16},
    {"-$1f", -31},
    {"-$FF", -255},
    {"-$1234", -0x1234},
    {"-$ABCDEF0", -0xABCDEF0},
    {"-$000000001", -1},
    {"-x1", -1},
    {"-x7f", -127},
    {"-X10", -16},
    {"-Xabcdef", -0xABCDEF},
    {"-0x1", -1},
    {"-0x1F", -31},
    // Leading zeros do not count towards the 32 bits.
    {"$000000000FFFFFFFF", -1},
    {"$" + zeros(23) + "FFFFFFFF", -1},
    {"-0x" + zeros(21) + "80000000", int_min},
    {"$100000000", fails},
    {"$1FFFFFFFF", fails},
    {"$FFFFFFFF0", fails},
    // A prefix without digits, misplaced prefixes and signs, foreign digits.
    {"$", fails},
    {"x", fails},
    {"X", fails},
    {"0x", fails},
    {"-0x", fails},
    {"-$", fails},
    {"+$", fails},
    {"00x1", fails},
    {"0$1", fails},
    {"7$1", fails},
    {"0xx1", fails},
    {"$$1", fails},
    {"x$1", fails},
    {"$-1", fails},
    {"0x+1", fails},
    {"$1G", fails},
    {"$@", fails},
    {"$`", fails},
    {"$g", fails},
    {"$fg", fails},
    {"$@`GgAaFf", fails},
    {"-$1f!3", fails},
    {"-$1f/3", fails},
    {"-$1f:3", fails},
    {"-$1f\x7F"
     "3",
     fails},
    {"0b101", fails},
    // Punctuation where a prefix or a sign would stand: only "$", "x", "X",
    // "0x" and "0X" are prefixes, only "+" and "-" signs.
    {"#10", fails},
    {"#7F", fails},
    {"-#10", fails},
    {"+#1", fails},
    {"%1", fails},
    {"&FF", fails},
    {"@1", fails},
    {"*5", fails},
    {",5", fails},
    {".5", fails},
    {"/5", fails},
    {"=5", fails},
    {"~5", fails},
    {"!1", fails},
    {"'1", fails},
    {"\"1", fails},
    {"0#1", fails},
    {"0%1", fails},
    {"0X", fails},
    {"-X", fails},
    {"-x", fails},
    {"+x", fails},
    {"x-1", fails},
    {"x+1", fails},
    {"X-1", fails},
    {"$+1", fails},
    {"0x-1", fails},
    {"-0X", fails},
    {"y1", fails},
    {"Y1", fails},
    {"w1", fails},
    {"W1", fails},
    {"0y1", fails},
    {"0w1", fails},
    {"#", fails},
    {"%", fails},
    // Bytes from 0x7F up are never digits, not even with the low 7 bits of
    // one. The conversion and kernel tests put each of them before and
    // after every token of the table too.
    {"1\x7F", fails},
    {"1\x80", fails},
    {"\xB1", fails},
    {"$\xC1", fails},
    {"\xFF", fails},
};

// The bytes from 0x7F up, which never belong to a digit.
inline constexpr unsigned first_high_byte = 0x7F;
inline constexpr unsigned last_high_byte = 0xFF;

}  // namespace token_table

#endif
