// SPDX-License-Identifier: MIT
// The block decoder for any processor: one byte at a time, a run after the
// other. A run is plain when it is an optional sign and 1 to 10 decimal
// digits that fit in 32 bits, or an optional sign, "$", "x" or "X" and 1 to
// 8 hexadecimal digits.
#ifndef NUMIO_KERNEL_PORTABLE_DECODER_H
#define NUMIO_KERNEL_PORTABLE_DECODER_H

#include <cstddef>
#include <cstdint>

#include "numio/conversion.h"
#include "numio/kernel/block.h"

namespace numio::detail {

namespace portable {

struct token_value {
    bool plain;
    std::int32_t value;  // when plain
};

inline token_value take_hexadecimal(const unsigned char* p, const unsigned char* after,
                                    bool negative) noexcept {
    if (p == after || after - p > 8) return {false, 0};
    std::uint32_t bits = 0;
    for (; p != after; ++p) {
        const std::uint8_t digit = hexadecimal_digit_values[*p];
        if (digit == not_a_digit) return {false, 0};
        bits = bits << 4U | digit;
    }
    return {true, apply_sign(bits, negative)};
}

// The run from token up to after.
inline token_value take_token(const unsigned char* token, const unsigned char* after) noexcept {
    const bool negative = *token == '-';
    const unsigned char* p = token + classes.sign[*token];
    if (p != after && classes.hexadecimal_prefix[*p]) return take_hexadecimal(p + 1, after, negative);
    if (p == after || after - p > 10) return {false, 0};
    // At most ten digits stay far below 2^64.
    std::uint64_t magnitude = 0;
    for (; p != after; ++p) {
        const unsigned digit = *p - unsigned{'0'};
        if (digit > 9) return {false, 0};
        magnitude = magnitude * 10 + digit;
    }
    if (magnitude > 0x7FFF'FFFFU + std::uint64_t{negative}) return {false, 0};
    return {true, apply_sign(static_cast<std::uint32_t>(magnitude), negative)};
}

}  // namespace portable

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs, std::int32_t* values) noexcept {
    const unsigned char* p = block - carried;
    std::size_t k = 0;
    std::uint64_t exact = 0;
    runs.ends = {0, 0};
    for (;;) {
        while (is_delimiter(*p))
            ++p;
        const unsigned char* const token = p;
        while (is_token_byte(*p))
            ++p;
        // An end-of-input byte, or the copy of it behind the block: the
        // run, if any, does not end here.
        if (!is_delimiter(*p)) break;
        const portable::token_value t = portable::take_token(token, p);
        values[k] = t.value;
        const auto end = static_cast<std::size_t>(p - block);
        runs.ends[end / 64] |= std::uint64_t{1} << (end % 64);
        exact |= std::uint64_t{!t.plain} << k;
        ++k;
    }
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
