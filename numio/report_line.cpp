// SPDX-License-Identifier: MIT
#include "numio/report_line.h"

#include <algorithm>

namespace numio::detail {

// Copies a fixed template and overwrites its number fields from the last digit backwards, so
// neither needs its length beforehand.
report_line make_report_line(std::uint8_t number, std::uint32_t address) noexcept {
    static constexpr char report_template[] = "Runtime error     at 00000000";
    static_assert(sizeof report_template == report_line_size);
    report_line line{};
    // The template's terminating zero is the report's last byte.
    std::copy(std::begin(report_template), std::end(report_template), line.begin());

    // Units go at index 16; a uint8_t has at most three digits, so 106 fills 14 to 16.
    std::size_t position = 16;
    unsigned value = number;
    do {
        line[position--] = static_cast<unsigned char>('0' + value % 10);
        value /= 10;
    } while (value != 0);

    static constexpr char hex_digits[] = "0123456789ABCDEF";
    // Lowest nibble first, at index 28, up to the highest at 21; leading zeros stay.
    for (std::size_t i = 0; i < 8; ++i) {
        line[28 - i] = static_cast<unsigned char>(hex_digits[(address >> (4 * i)) & 0xFU]);
    }
    return line;
}

}  // namespace numio::detail
