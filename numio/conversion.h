// SPDX-License-Identifier: MIT
// Token bytes to a 32-bit integer: pure, no state, no I/O.
#ifndef NUMIO_CONVERSION_H
#define NUMIO_CONVERSION_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace numio::detail {

// Per byte value, the value of a hexadecimal digit of either case, or
// not_a_digit.
inline constexpr std::uint8_t not_a_digit = 0xFF;
inline constexpr std::array<std::uint8_t, 256> hexadecimal_digit_values = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(not_a_digit);
    for (unsigned d = 0; d < 10; ++d)
        table['0' + d] = static_cast<std::uint8_t>(d);
    for (unsigned d = 0; d < 6; ++d) {
        table['a' + d] = static_cast<std::uint8_t>(10 + d);
        table['A' + d] = static_cast<std::uint8_t>(10 + d);
    }
    return table;
}();

struct conversion {
    bool ok;
    std::int32_t value;  // 0 when !ok
};

// The 32 bits as a two's-complement value, negated modulo 2^32 when
// negative: -$80000000 and -2147483648 both stay the smallest value. No
// branch, so the fast input paths can use it too.
constexpr std::int32_t apply_sign(std::uint32_t bits, bool negative) noexcept {
    const auto minus = static_cast<std::uint32_t>(negative);
    return static_cast<std::int32_t>((bits ^ (0U - minus)) + minus);
}

// Accepts an optional sign, then decimal digits, or a hexadecimal prefix
// ("$", "x", "X", "0x", "0X") and hexadecimal digits, and nothing else.
// Decimal must fit in int32; hexadecimal in 32 bits, read as two's
// complement, and a "-" negates it modulo 2^32.
conversion convert_token(const unsigned char* token, std::size_t size) noexcept;

}  // namespace numio::detail

#endif
