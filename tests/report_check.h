// SPDX-License-Identifier: MIT
// The report line as the tests see it, over the fake and from the real
// programs alike: 32 bytes, "Runtime error", the number right-aligned in
// four columns, " at ", eight upper-case hexadecimal digits of a non-zero
// address, a zero byte, CR LF.
#ifndef NUMIO_TESTS_REPORT_CHECK_H
#define NUMIO_TESTS_REPORT_CHECK_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace report_check {

inline constexpr std::size_t report_size = 32;
inline constexpr std::size_t address_at = 21;
inline constexpr std::size_t address_digits = 8;

inline bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The address field of a report line; 0 when bytes are no report line.
inline std::uint32_t address_of(std::string_view bytes) {
    if (bytes.size() != report_size) return 0;
    std::uint32_t address = 0;
    for (const char c : bytes.substr(address_at, address_digits)) {
        if (!is_upper_hex(c)) return 0;
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        address = address << 4 | static_cast<std::uint32_t>(digit);
    }
    return address;
}

// Exactly the report line for number, with an address that is not 0.
inline ::testing::AssertionResult is_report(std::string_view bytes, int number) {
    char head[32];
    (void)std::snprintf(head, sizeof head, "Runtime error%4d at ", number);
    const std::string_view expected_head(head);
    const std::string_view tail("\0\r\n", 3);
    const std::string_view digits =
        bytes.substr(std::min(bytes.size(), address_at), address_digits);
    const bool well_formed = bytes.size() == report_size &&
                             bytes.substr(0, address_at) == expected_head &&
                             std::all_of(digits.begin(), digits.end(), is_upper_hex) &&
                             bytes.substr(address_at + address_digits) == tail;
    const std::string shown = ::testing::PrintToString(std::string(bytes));
    if (!well_formed) {
        return ::testing::AssertionFailure() << shown << " is not the report line for " << number;
    }
    if (address_of(bytes) == 0) {
        return ::testing::AssertionFailure() << shown << " has the address 0";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace report_check

#endif
