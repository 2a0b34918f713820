// SPDX-License-Identifier: MIT
// The block decoder for 64-bit processors without one of their own: the
// block's masks eight bytes at a time in an ordinary register, the runs'
// ends from them by bit scans. When every run looks decimal, all of them
// are converted without a branch of their own and their values checked
// together; otherwise each is checked and converted on its own.
#ifndef NUMIO_KERNEL_SWAR_DECODER_H
#define NUMIO_KERNEL_SWAR_DECODER_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "numio/kernel/block.h"
#include "numio/kernel/run_masks.h"
#include "numio/kernel/swar/token.h"

namespace numio::detail {

namespace swar {

// The high bit of each byte, gathered into eight bits, byte i's as bit i:
// the multiplication moves each to its place in the top byte, and no two
// products overlap.
constexpr unsigned gather_high_bits(std::uint64_t marks) noexcept {
    return static_cast<unsigned>(((marks >> 7U) * 0x0102'0408'1020'4080U) >> 56U);
}

// Where the first end-of-input byte stands among the block's bytes, or
// block_size. Apart, as few blocks have one: a full block's copy of it lies
// past the end.
[[gnu::noinline]] inline unsigned end_of_input_limit(const unsigned char* block) noexcept {
    unsigned at = 0;
    while (at < block_size && block[at] != end_of_input_byte)
        ++at;
    return at;
}

inline run_masks block_masks(const unsigned char* block, bool carried) noexcept {
    std::uint64_t delimiters[2] = {0, 0};
    std::uint64_t not_digits[2] = {0, 0};
    std::uint64_t end_bytes = 0;
#pragma GCC unroll 16
    for (unsigned word = 0; word < block_size / 8; ++word) {
        const std::uint64_t bytes = load_eight(block + 8 * word);
        // Above space: the high bit, or the low seven bits carried into it.
        const std::uint64_t tokens =
            (((bytes & ~high_bits) + each_byte * (0x80 - 0x21)) | bytes) & high_bits;
        const unsigned shift = 8 * (word % 8);
        delimiters[word / 8] |= std::uint64_t{gather_high_bits(~tokens & high_bits)} << shift;
        not_digits[word / 8] |= std::uint64_t{gather_high_bits(not_digit_values(bytes ^ zeros))}
                                << shift;
        const std::uint64_t ends = bytes ^ each_byte * end_of_input_byte;
        end_bytes |= (ends - each_byte) & ~ends & high_bits;
    }
    mask128 within = ~mask128{0};
    if (end_bytes != 0) within = bits_below(end_of_input_limit(block));
    return {make_mask(delimiters[0], delimiters[1]) & within,
            make_mask(not_digits[0], not_digits[1]), carried};
}

// Where the run that ends at end starts: after the delimiter before it, or
// at the block's first byte.
constexpr unsigned run_start(mask128 delimiters, unsigned end) noexcept {
    const mask128 before = delimiters & bits_below(end);
    return before == 0 ? 0 : highest_bit(before) + 1;
}

}  // namespace swar

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs) noexcept {
    const run_masks masks = swar::block_masks(block, carried != 0);
    const bool decimal = runs_look_decimal(masks);
    mask128 ends = run_ends(masks);
    unsigned k = 0;
    std::uint64_t exact = 0;
    if (carried != 0 && ends != 0) {
        // The carried run reaches in front of the block, where the block's
        // masks do not: checked on its own.
        const unsigned end = lowest_bit(ends);
        const swar::token_value t = swar::take_token(block - carried, block + end);
        runs.values[0] = t.value;
        runs.ends[0] = static_cast<std::uint8_t>(end);
        exact = std::uint64_t{!t.plain};
        ends &= ends - 1;
        k = 1;
    }
    const unsigned first = k;
    if (decimal) {
        // Each value that fits in 32 bits, with a minus applied, is at most
        // the largest: or-ed together, every one fits when all do. A first
        // byte that is neither a sign nor a digit gives no value that fits.
        std::uint64_t all = 0;
        for_each_end(ends, [&](unsigned end) {
            const unsigned char* const token = block + swar::run_start(masks.delimiters, end);
            const unsigned char* const after = block + end;
            const std::int64_t minus = decimal_first_bytes[*token];
            const auto digits = static_cast<unsigned>(after - token) - classes.sign[*token];
            const auto magnitude = static_cast<std::int64_t>(swar::decimal_value(after, digits));
            all |= static_cast<std::uint64_t>(magnitude + minus);
            runs.values[k] = static_cast<std::int32_t>((magnitude ^ minus) - minus);
            runs.ends[k] = static_cast<std::uint8_t>(end);
            ++k;
        });
        if (all <= 0x7FFF'FFFF) {
            set_count(runs, k, exact);
            return;
        }
    }
    k = first;
    for_each_end(ends, [&](unsigned end) {
        const swar::token_value t =
            swar::take_token(block + swar::run_start(masks.delimiters, end), block + end);
        runs.values[k] = t.value;
        runs.ends[k] = static_cast<std::uint8_t>(end);
        exact |= std::uint64_t{!t.plain} << k;
        ++k;
    });
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
