// SPDX-License-Identifier: MIT
// The token kernel for any processor: one byte at a time. It takes an
// optional sign and 1 to 10 decimal digits, or an optional sign, "$", "x" or
// "X" and 1 to 8 hexadecimal digits, followed by a delimiter; longer runs of
// leading zeros are left to the general path.
#ifndef NUMIO_KERNEL_PORTABLE_KERNEL_H
#define NUMIO_KERNEL_PORTABLE_KERNEL_H

#include <cstddef>
#include <cstdint>

#include "numio/conversion.h"
#include "numio/kernel/bytewise_starts.h"
#include "numio/kernel/token.h"

namespace numio::detail {

namespace portable {

// The digits from p on, when 1 to 8 hexadecimal ones are followed by a
// delimiter.
inline token_scan scan_hexadecimal(const unsigned char* p, bool negative) noexcept {
    const unsigned char* const digits = p;
    std::uint32_t bits = 0;
    for (unsigned digit = 0; (digit = hexadecimal_digit_values[*p]) != not_a_digit; ++p)
        bits = bits << 4U | digit;
    if (p == digits || p - digits > 8 || !is_delimiter(*p)) return {nullptr, 0};
    return {p, apply_sign(bits, negative)};
}

}  // namespace portable

// Bit i set when byte i of the 64 from half on is a delimiter.
inline std::uint64_t delimiter_bits(const unsigned char* half) noexcept {
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 64; ++i)
        bits |= std::uint64_t{is_delimiter(half[i])} << i;
    return bits;
}

// The copy of 0x1A after the block is neither a digit nor a delimiter: it ends
// every loop here and declines a token that reaches it.
inline token_scan scan_token(const unsigned char* token) noexcept {
    using portable::scan_hexadecimal;
    const bool negative = *token == '-';
    const unsigned char* p = token + classes.sign[*token];
    if (classes.hexadecimal_prefix[*p]) return scan_hexadecimal(p + 1, negative);
    const unsigned char* const digits = p;
    // In 32 bits, which a 32-bit processor adds and multiplies in one
    // register: 1 to 9 digits are below 2^30 and always in range, and ten
    // whose first is at most 2 are below 2^32, so the value is exact wherever
    // it is judged. Longer runs wrap, and are declined by their count.
    std::uint32_t magnitude = 0;
    for (unsigned digit = 0; (digit = *p - unsigned{'0'}) < 10; ++p)
        magnitude = magnitude * 10 + digit;
    const auto count = static_cast<std::size_t>(p - digits);
    // count - 1 wraps for no digits: one test for none and for ten or more.
    if (!is_delimiter(*p) || (count - 1 >= 9 && (count != 10 || *digits > '2' ||
                                                 magnitude > 0x7FFF'FFFFU + unsigned{negative})))
        return {nullptr, 0};
    return {p, apply_sign(magnitude, negative)};
}

// The token starts of numio/token_starts.h found byte by byte, where they
// are asked for: the window, cut from the delimiter_bits above, took this
// kernel 47% more instructions a byte on mixed decimal (twice as many on
// i386) and 10% more time than the skip of delimiters that it saves.
struct bytewise_starts;
using token_starts = bytewise_starts;

}  // namespace numio::detail

#endif
