// SPDX-License-Identifier: MIT
#include "numio/conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t int_min = INT32_MIN;
constexpr std::int32_t int_max = INT32_MAX;

struct token_row {
    std::string token;
    std::optional<std::int32_t> value;  // empty: the token must not convert
};

void PrintTo(const token_row& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.token);
}

std::string zeros(std::size_t count) { return std::string(count, '0'); }

const token_row token_rows[] = {
    // Decimal, both signs.
    {"0", 0},
    {"-0", 0},
    {"+0", 0},
    {"+17", 17},
    {"007", 7},
    {"-007", -7},
    {"2147483647", int_max},
    {"+2147483647", int_max},
    {"2147483648", std::nullopt},
    {"+2147483648", std::nullopt},
    {"-2147483647", -int_max},
    {"-2147483648", int_min},
    {"-2147483649", std::nullopt},
    {"4294967295", std::nullopt},
    {"4294967296", std::nullopt},
    // Would wrap to a small value in 64 bits if the range were checked late.
    {"18446744073709551617", std::nullopt},
    {std::string(32, '9'), std::nullopt},
    // Leading zeros up to the whole 32 bytes.
    {zeros(22) + "2147483647", int_max},
    {"-" + zeros(21) + "2147483648", int_min},
    {zeros(32), 0},
    {zeros(31) + "1", 1},
    // Not decimal: the neighbours of the digits, other syntax, bare signs.
    {"12a", std::nullopt},
    {"1/", std::nullopt},
    {"1:", std::nullopt},
    {"1.5", std::nullopt},
    {"1e5", std::nullopt},
    {"1-", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"-+1", std::nullopt},
    {"", std::nullopt},
    // The five hexadecimal prefixes, either case of digits.
    {"$FF", 255},
    {"$ff", 255},
    {"$aBcD", 0xABCD},
    {"0x1f", 31},
    {"0X1F", 31},
    {"x10", 16},
    {"X10", 16},
    {"$0", 0},
    {"-$10", -16},
    {"+0x10", 16},
    {"$12345678", 305419896},
    // 32 bits read as two's complement; "-" negates modulo 2^32.
    {"$7FFFFFFF", int_max},
    {"$80000000", int_min},
    {"$FFFFFFFF", -1},
    {"+$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", int_min},
    {"-x7fffffff", -int_max},
    {"-0x0", 0},
    {"$000000000FFFFFFFF", -1},
    {"$" + zeros(23) + "FFFFFFFF", -1},
    {"-0x" + zeros(21) + "80000000", int_min},
    {"$100000000", std::nullopt},
    {"$1FFFFFFFF", std::nullopt},
    {"$FFFFFFFF0", std::nullopt},
    // A prefix without digits, misplaced prefixes and signs, foreign digits.
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"X", std::nullopt},
    {"0x", std::nullopt},
    {"-0x", std::nullopt},
    {"+$", std::nullopt},
    {"00x1", std::nullopt},
    {"0$1", std::nullopt},
    {"0xx1", std::nullopt},
    {"x$1", std::nullopt},
    {"$-1", std::nullopt},
    {"0x+1", std::nullopt},
    {"$1G", std::nullopt},
    {"$@", std::nullopt},
    {"$`", std::nullopt},
    {"$g", std::nullopt},
    {"0b101", std::nullopt},
    // Bytes from 0x7F up are never digits, not even with the low 7 bits of one.
    {"1\x7F", std::nullopt},
    {"1\x80", std::nullopt},
    {"\xB1", std::nullopt},
    {"$\xC1", std::nullopt},
    {"\xFF", std::nullopt},
};

class convert_token : public ::testing::TestWithParam<token_row> {};

TEST_P(convert_token, GivesTheValueOrFails) {
    const token_row& row = GetParam();
    const numio::detail::conversion result = numio::detail::convert_token(
        reinterpret_cast<const unsigned char*>(row.token.data()), row.token.size());
    ASSERT_EQ(result.ok, row.value.has_value());
    if (row.value) {
        EXPECT_EQ(result.value, *row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, convert_token, ::testing::ValuesIn(token_rows));

}  // namespace
