// SPDX-License-Identifier: MIT
// The run-time error report, byte for byte.
#ifndef NUMIO_REPORT_LINE_H
#define NUMIO_REPORT_LINE_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace numio::detail {

// "Runtime error NNN at AAAAAAAA" and a zero byte: the number right-aligned
// in columns 13 to 16, the address as eight upper-case hexadecimal digits.
inline constexpr std::size_t report_line_size = 30;
using report_line = std::array<unsigned char, report_line_size>;

report_line make_report_line(std::uint8_t number, std::uint32_t address) noexcept;

}  // namespace numio::detail

#endif
