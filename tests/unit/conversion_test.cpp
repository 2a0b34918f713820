// SPDX-License-Identifier: MIT
#include "numio/conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "token_rows.h"

namespace {

using token_table::token_row;

// Passes the tokens of the shared table straight to the conversion, with no input blocks in
// between: each row must give its value or fail, and a high byte added at either end must make it
// fail.
numio::detail::conversion convert(const std::string& token) {
    return numio::detail::convert_token(reinterpret_cast<const unsigned char*>(token.data()),
                                        token.size());
}

class convert_token : public ::testing::TestWithParam<token_row> {};

TEST_P(convert_token, GivesTheValueOrFails) {
    const token_row& row = GetParam();
    const numio::detail::conversion result = convert(row.token);
    // Fatal, so that a disagreement about success ends the row before any value is compared; a
    // failed conversion's value is left unchecked.
    ASSERT_EQ(result.ok, row.value.has_value());
    if (row.value) {
        EXPECT_EQ(result.value, *row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, convert_token, ::testing::ValuesIn(token_table::token_rows));

TEST(convert_token_bytes, NoByteFrom0x7FUpIsADigitBeforeOrAfterAnyToken) {
    for (const token_row& row : token_table::token_rows) {
        // An unsigned counter can step past 0xFF, where a byte-sized one would wrap to 0 and loop
        // on.
        for (unsigned b = token_table::first_high_byte; b <= token_table::last_high_byte; ++b) {
            const std::string byte(1, static_cast<char>(b));
            EXPECT_FALSE(convert(row.token + byte).ok)
                << ::testing::PrintToString(row.token + byte);
            EXPECT_FALSE(convert(byte + row.token).ok)
                << ::testing::PrintToString(byte + row.token);
        }
    }
}

}  // namespace
