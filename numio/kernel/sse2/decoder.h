// SPDX-License-Identifier: MIT
// The block decoder for x86-64 (SSE2). Eight loads give the block's masks,
// and the runs' starts and ends come from them by bit scans. When every run
// looks decimal, all of them are converted without a branch of their own
// and their values checked together; otherwise each is checked and
// converted on its own.
#ifndef NUMIO_KERNEL_SSE2_DECODER_H
#define NUMIO_KERNEL_SSE2_DECODER_H

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "numio/kernel/block.h"
#include "numio/kernel/sse2/runs.h"
#include "numio/kernel/sse2/token.h"

namespace numio::detail {

namespace sse2 {

// The place of word's lowest set bit; word is not 0. As tzcnt: every x86-64
// processor runs it, as bsf where it does not know it, and the compiler
// would add a sign extension and a cleared register to each.
[[gnu::always_inline]] inline std::size_t lowest_bit(std::uint64_t word) noexcept {
    std::size_t place = 0;
    __asm__("tzcnt %1, %0" : "=r"(place) : "r"(word) : "cc");
    return place;
}

// Where the first end-of-input byte stands among the block's bytes, or
// block_size. Apart, as few blocks have one: a full block's copy of it lies
// past the end.
[[gnu::noinline]] inline unsigned end_of_input_limit(const unsigned char* block) noexcept {
    for (unsigned at = 0; at < block_size; at += 16) {
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(load_sixteen(block + at), _mm_set1_epi8(end_of_input_byte))));
        if (found != 0) return at + static_cast<unsigned>(__builtin_ctz(found));
    }
    return block_size;
}

// Whether the size bytes from token on are digits, but the first; size is
// below 16, and the sixteen bytes before token + size can be read.
[[gnu::always_inline]] inline bool digits_but_first(const unsigned char* token,
                                                    std::size_t size) noexcept {
    const unsigned not_digits = 0xFFFFU & ~bytes_in_range(load_sixteen(token + size - 16), '0', 10);
    return (not_digits >> (17 - size)) == 0;
}

[[gnu::always_inline]] inline run_masks block_masks(const unsigned char* block,
                                                    bool carried) noexcept {
    std::uint64_t delimiters[2] = {0, 0};
    std::uint64_t digits[2] = {0, 0};
    __m128i end_bytes = _mm_setzero_si128();
    // Unrolled: as a loop over an array, the masks stay in memory.
#pragma GCC unroll 8
    for (unsigned chunk = 0; chunk < block_size / 16; ++chunk) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * chunk));
        const unsigned shift = 16 * (chunk % 4);
        delimiters[chunk / 4] |=
            std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(delimiter_bytes(bytes)))}
            << shift;
        digits[chunk / 4] |= std::uint64_t{bytes_in_range(bytes, '0', 10)} << shift;
        end_bytes = _mm_or_si128(
            end_bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(end_of_input_byte))));
    }
    run_masks masks{make_mask(delimiters[0], delimiters[1]), ~make_mask(digits[0], digits[1]),
                    ~mask128{0}, carried};
    if (_mm_movemask_epi8(end_bytes) != 0) [[unlikely]] {
        masks.within = bits_below(end_of_input_limit(block));
        masks.delimiters &= masks.within;
    }
    return masks;
}

// The masks of the bytes that hexadecimal tokens are made of: a second
// look at the block, for the blocks whose runs do not all look decimal.
inline hexadecimal_masks hexadecimal_bytes(const unsigned char* block) noexcept {
    std::uint64_t digits[2] = {0, 0};
    std::uint64_t prefixes[2] = {0, 0};
    std::uint64_t signs[2] = {0, 0};
#pragma GCC unroll 8
    for (unsigned chunk = 0; chunk < block_size / 16; ++chunk) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * chunk));
        const __m128i lower_case = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        const unsigned shift = 16 * (chunk % 4);
        digits[chunk / 4] |=
            std::uint64_t{bytes_in_range(bytes, '0', 10) | bytes_in_range(lower_case, 'a', 6)}
            << shift;
        const __m128i prefix = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('$')),
                                            _mm_cmpeq_epi8(lower_case, _mm_set1_epi8('x')));
        prefixes[chunk / 4] |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(prefix))}
                               << shift;
        const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        signs[chunk / 4] |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(sign))} << shift;
    }
    return {make_mask(digits[0], digits[1]), make_mask(prefixes[0], prefixes[1]),
            make_mask(signs[0], signs[1])};
}

}  // namespace sse2

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs, std::int32_t* values) noexcept {
    const run_masks masks = sse2::block_masks(block, carried != 0);
    const mask128 ends = run_ends(masks);
    runs.ends = {low_word(ends), high_word(ends)};
    std::uint64_t ends_low = low_word(ends);
    std::uint64_t ends_high = high_word(ends);
    // A carried run, if one ends here, is the first to end.
    const bool carried_run = carried != 0 && ends != 0;
    const std::size_t carried_end = !carried_run    ? 0
                                    : ends_low != 0 ? sse2::lowest_bit(ends_low)
                                                    : 64 + sse2::lowest_bit(ends_high);
    const auto drop_carried_end = [&] {
        if (ends_low != 0) {
            ends_low &= ends_low - 1;
        } else {
            ends_high &= ends_high - 1;
        }
    };
    std::size_t k = 0;
    std::uint64_t exact = 0;
    // The block-wide conversion takes the carried run too when it is short,
    // but not a lone byte, and its carried bytes are digits, but for its
    // first byte, which the conversion checks: the block's masks do not
    // reach in front of the block.
    const std::size_t carried_size = carried + carried_end;
    const bool carried_apart = carried_run && !(carried_size >= 2 && carried_size < 16 &&
                                                sse2::digits_but_first(block - carried, carried));
    if (carried_apart) {
        const sse2::token_value t = sse2::take_token(block + carried_end);
        values[0] = t.value;
        exact = std::uint64_t{!t.plain};
        drop_carried_end();
        k = 1;
    }
    if (runs_look_decimal(masks, carried_apart)) {
        // Each value that fits in 32 bits, with a minus applied, is at most
        // the largest: or-ed together, every one fits when all do. A first
        // byte that is neither a sign nor a digit gives no value that fits.
        std::uint64_t all = 0;
        const auto take = [&](const unsigned char* token, std::size_t end) {
            const std::int64_t minus = decimal_first_bytes[*token];
            const unsigned char* const after = block + end;
            const auto magnitude = static_cast<std::int64_t>(sse2::decimal_value(
                sse2::load_sixteen(after - 16), 16 - static_cast<std::size_t>(after - token)));
            all |= static_cast<std::uint64_t>(magnitude + minus);
            values[k++] = static_cast<std::int32_t>((magnitude ^ minus) - minus);
        };
        if (carried_run && !carried_apart) {
            take(block - carried, carried_end);
            drop_carried_end();
        }
        // The k-th run to end in a word starts as the k-th to start in it,
        // but for one that starts in the low word and ends in the high one.
        const mask128 starts = run_starts(masks);
        std::uint64_t starts_low = low_word(starts);
        for (; ends_low != 0; ends_low &= ends_low - 1, starts_low &= starts_low - 1)
            take(block + sse2::lowest_bit(starts_low), sse2::lowest_bit(ends_low));
        std::uint64_t starts_high = high_word(starts);
        if (starts_low != 0 && ends_high != 0) {
            take(block + sse2::lowest_bit(starts_low), 64 + sse2::lowest_bit(ends_high));
            ends_high &= ends_high - 1;
        }
        for (; ends_high != 0; ends_high &= ends_high - 1, starts_high &= starts_high - 1)
            take(block + 64 + sse2::lowest_bit(starts_high), 64 + sse2::lowest_bit(ends_high));
        if (all <= 0x7FFF'FFFF) {
            set_count(runs, k, exact);
            return;
        }
    }
    // Not all decimal: the carried run on its own, then the rest as
    // hexadecimal, all together again, or else one by one.
    ends_low = low_word(ends);
    ends_high = high_word(ends);
    k = 0;
    exact = 0;
    if (carried_run) {
        const sse2::token_value t = sse2::take_token(block + carried_end);
        values[0] = t.value;
        exact = std::uint64_t{!t.plain};
        drop_carried_end();
        k = 1;
    }
    const std::uint64_t first_ends[2] = {ends_low, ends_high};
    const std::size_t first = k;
    if (runs_look_hexadecimal(masks, sse2::hexadecimal_bytes(block))) {
        // 1 to 8 digits, less one, are below 8: or-ed together too.
        std::uint64_t all = 0;
        const auto take = [&](const unsigned char* token, std::size_t end) {
            const unsigned char first_byte = *token;
            const unsigned char* const after = block + end;
            const std::size_t digits =
                static_cast<std::size_t>(after - token) - 1 - classes.sign[first_byte];
            all |= digits - 1;
            values[k++] =
                apply_sign(sse2::hexadecimal_value(sse2::load_sixteen(after - 16), digits & 15),
                           first_byte == '-');
        };
        const mask128 starts = run_starts(masks);
        std::uint64_t starts_low = low_word(starts);
        for (; ends_low != 0; ends_low &= ends_low - 1, starts_low &= starts_low - 1)
            take(block + sse2::lowest_bit(starts_low), sse2::lowest_bit(ends_low));
        std::uint64_t starts_high = high_word(starts);
        if (starts_low != 0 && ends_high != 0) {
            take(block + sse2::lowest_bit(starts_low), 64 + sse2::lowest_bit(ends_high));
            ends_high &= ends_high - 1;
        }
        for (; ends_high != 0; ends_high &= ends_high - 1, starts_high &= starts_high - 1)
            take(block + 64 + sse2::lowest_bit(starts_high), 64 + sse2::lowest_bit(ends_high));
        if (all < 8) {
            set_count(runs, k, exact);
            return;
        }
        ends_low = first_ends[0];
        ends_high = first_ends[1];
        k = first;
    }
    // One by one.
    const auto take_one = [&](std::size_t end) {
        const sse2::token_value t = sse2::take_token(block + end);
        values[k] = t.value;
        exact |= std::uint64_t{!t.plain} << k;
        ++k;
    };
    for (; ends_low != 0; ends_low &= ends_low - 1)
        take_one(sse2::lowest_bit(ends_low));
    for (; ends_high != 0; ends_high &= ends_high - 1)
        take_one(64 + sse2::lowest_bit(ends_high));
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
