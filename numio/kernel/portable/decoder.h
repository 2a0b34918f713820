// SPDX-License-Identifier: MIT
// The block decoder for any processor: one byte at a time, a run after the
// other, each converted while it is scanned. A run is plain when it is an
// optional sign and 1 to 10 decimal digits that fit in 32 bits, or an
// optional sign, "$", "x" or "X" and 1 to 8 hexadecimal digits.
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

// The hexadecimal digits from p on, moving p past them: plain when 1 to 8.
inline token_value take_hexadecimal(const unsigned char*& p, bool negative) noexcept {
    const unsigned char* const digits = p;
    std::uint32_t bits = 0;
    for (std::uint8_t digit = 0; (digit = hexadecimal_digit_values[*p]) != not_a_digit; ++p)
        bits = bits << 4U | digit;
    return {p != digits && p - digits <= 8, apply_sign(bits, negative)};
}

// The plain token that starts at p, if there is one, with p moved past the
// bytes that it took; whether the run goes on after them the caller sees.
inline token_value take_plain(const unsigned char*& p) noexcept {
    const unsigned char first = *p;
    const bool negative = first == '-';
    p += classes.sign[first];
    const unsigned char* const digits = p;
    // Ten digits stay far below 2^64; with more, the value does not matter.
    std::uint64_t magnitude = 0;
    for (unsigned digit = 0; (digit = *p - unsigned{'0'}) < 10; ++p)
        magnitude = magnitude * 10 + digit;
    if (p == digits) {
        if (!classes.hexadecimal_prefix[*p]) return {false, 0};
        return take_hexadecimal(++p, negative);
    }
    return {p - digits <= 10 && magnitude <= 0x7FFF'FFFFU + std::uint64_t{negative},
            apply_sign(static_cast<std::uint32_t>(magnitude), negative)};
}

}  // namespace portable

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs, std::int32_t* values) noexcept {
    const unsigned char* p = block - carried;
    std::size_t k = 0;
    std::uint64_t exact = 0;
    std::uint64_t ends[2] = {0, 0};
    for (;;) {
        while (is_delimiter(*p))
            ++p;
        portable::token_value t = portable::take_plain(p);
        // What the plain form did not take makes the run not plain.
        if (is_token_byte(*p)) [[unlikely]] {
            t.plain = false;
            do
                ++p;
            while (is_token_byte(*p));
        }
        // An end-of-input byte, or the copy of it behind the block: the
        // run, if any, does not end here.
        if (!is_delimiter(*p)) break;
        values[k] = t.value;
        const auto end = static_cast<std::size_t>(p - block);
        ends[end / 64] |= std::uint64_t{1} << (end % 64);
        if (!t.plain) [[unlikely]]
            exact |= std::uint64_t{1} << k;
        ++k;
    }
    runs.ends = {ends[0], ends[1]};
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
