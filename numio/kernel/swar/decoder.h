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
    run_masks masks{make_mask(delimiters[0], delimiters[1]),
                    make_mask(not_digits[0], not_digits[1]), ~mask128{0}, carried};
    if (end_bytes != 0) [[unlikely]] {
        masks.within = bits_below(end_of_input_limit(block));
        masks.delimiters &= masks.within;
    }
    return masks;
}

constexpr std::size_t lowest_bit(std::uint64_t word) noexcept {
    return static_cast<std::size_t>(std::countr_zero(word));
}

}  // namespace swar

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs, std::int32_t* values) noexcept {
    const run_masks masks = swar::block_masks(block, carried != 0);
    const mask128 ends = run_ends(masks);
    runs.ends = {low_word(ends), high_word(ends)};
    std::uint64_t ends_low = low_word(ends);
    std::uint64_t ends_high = high_word(ends);
    // The carried run, if one ends here, is the first to end.
    const auto drop_carried_end = [&] {
        if (ends_low != 0) {
            ends_low &= ends_low - 1;
        } else {
            ends_high &= ends_high - 1;
        }
    };
    std::size_t k = 0;
    std::uint64_t exact = 0;
    const bool carried_run = carried != 0 && ends != 0;
    if (carried_run) {
        // The carried run reaches in front of the block, where the block's
        // masks do not: checked on its own.
        const std::size_t end =
            ends_low != 0 ? swar::lowest_bit(ends_low) : 64 + swar::lowest_bit(ends_high);
        const swar::token_value t = swar::take_token(block - carried, block + end);
        values[0] = t.value;
        exact = std::uint64_t{!t.plain};
        drop_carried_end();
        k = 1;
    }
    const std::size_t first = k;
    const mask128 starts = run_starts(masks);
    if (runs_look_decimal(masks, carried_run)) {
        // Each value that fits in 32 bits, with a minus applied, is at most
        // the largest: or-ed together, every one fits when all do. A first
        // byte that is neither a sign nor a digit gives no value that fits.
        std::uint64_t all = 0;
        const auto take = [&](std::size_t start, std::size_t end) {
            const unsigned char first_byte = block[start];
            const std::int64_t minus = decimal_first_bytes[first_byte];
            const std::size_t digits = end - start - classes.sign[first_byte];
            const auto magnitude = static_cast<std::int64_t>(
                swar::decimal_value(block + end, static_cast<unsigned>(digits)));
            all |= static_cast<std::uint64_t>(magnitude + minus);
            values[k++] = static_cast<std::int32_t>((magnitude ^ minus) - minus);
        };
        // The k-th run to end in a word starts as the k-th to start in it,
        // but for one that starts in the low word and ends in the high one.
        std::uint64_t starts_low = low_word(starts);
        for (; ends_low != 0; ends_low &= ends_low - 1, starts_low &= starts_low - 1)
            take(swar::lowest_bit(starts_low), swar::lowest_bit(ends_low));
        std::uint64_t starts_high = high_word(starts);
        if (starts_low != 0 && ends_high != 0) {
            take(swar::lowest_bit(starts_low), 64 + swar::lowest_bit(ends_high));
            ends_high &= ends_high - 1;
        }
        for (; ends_high != 0; ends_high &= ends_high - 1, starts_high &= starts_high - 1)
            take(64 + swar::lowest_bit(starts_high), 64 + swar::lowest_bit(ends_high));
        if (all <= 0x7FFF'FFFF) {
            set_count(runs, k, exact);
            return;
        }
        ends_low = low_word(ends);
        ends_high = high_word(ends);
        if (first != 0) drop_carried_end();
    }
    // One by one.
    k = first;
    const auto take_one = [&](std::size_t end) {
        // The delimiter before the run, or the block's start.
        const mask128 before = masks.delimiters & bits_below(static_cast<unsigned>(end));
        std::size_t start = 0;
        if (before != 0) {
            const std::uint64_t high = high_word(before);
            start = high != 0 ? 128 - static_cast<std::size_t>(std::countl_zero(high))
                              : 64 - static_cast<std::size_t>(std::countl_zero(low_word(before)));
        }
        const swar::token_value t = swar::take_token(block + start, block + end);
        values[k] = t.value;
        exact |= std::uint64_t{!t.plain} << k;
        ++k;
    };
    for (; ends_low != 0; ends_low &= ends_low - 1)
        take_one(swar::lowest_bit(ends_low));
    for (; ends_high != 0; ends_high &= ends_high - 1)
        take_one(64 + swar::lowest_bit(ends_high));
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
