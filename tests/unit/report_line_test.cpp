// SPDX-License-Identifier: MIT
#include "numio/report_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// The arguments of one call and the line they must give.
struct report_row {
    std::uint8_t number;
    std::uint32_t address;
    const char* text;  // the 29 characters before the zero byte
};

void PrintTo(const report_row& row, std::ostream* out) { *out << row.text; }

// The number is right-aligned with blanks in three columns, and the address is always eight
// upper-case hexadecimal digits, so every text is 29 characters long: address 1 gives 00000001.
const report_row report_rows[] = {
    {0, 0x1234ABCD, "Runtime error   0 at 1234ABCD"},
    {5, 0x1234ABCD, "Runtime error   5 at 1234ABCD"},
    {42, 1, "Runtime error  42 at 00000001"},
    {106, 0x1234ABCD, "Runtime error 106 at 1234ABCD"},
    {255, 0xFFFFFFFF, "Runtime error 255 at FFFFFFFF"},
};

class make_report_line : public ::testing::TestWithParam<report_row> {};

TEST_P(make_report_line, FillsTheTemplateAndEndsWithAZeroByte) {
    const report_row& row = GetParam();
    numio::detail::report_line expected{};
    std::copy_n(row.text, 29, expected.begin());
    expected[29] = 0;
    // The qualified name is needed, since the fixture class of the same name hides the function
    // here.
    EXPECT_EQ(numio::detail::make_report_line(row.number, row.address), expected);
}

INSTANTIATE_TEST_SUITE_P(Reports, make_report_line, ::testing::ValuesIn(report_rows));

}  // namespace
