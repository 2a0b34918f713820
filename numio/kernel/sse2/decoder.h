// SPDX-License-Identifier: MIT
// The block decoder for x86-64 (SSE2). Eight loads give the block's masks;
// the runs' ends come from them by bit scans. When every run looks decimal,
// all of them are converted without a branch of their own and their values
// checked together; otherwise each is checked and converted on its own.
#ifndef NUMIO_KERNEL_SSE2_DECODER_H
#define NUMIO_KERNEL_SSE2_DECODER_H

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "numio/kernel/block.h"
#include "numio/kernel/run_masks.h"
#include "numio/kernel/sse2/token.h"

namespace numio::detail {

namespace sse2 {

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

inline run_masks block_masks(const unsigned char* block, bool carried) noexcept {
    std::uint64_t delimiters[2] = {0, 0};
    std::uint64_t not_digits[2] = {0, 0};
    __m128i end_bytes = _mm_setzero_si128();
    // Unrolled: as a loop over an array, the masks stay in memory.
#pragma GCC unroll 8
    for (unsigned chunk = 0; chunk < block_size / 16; ++chunk) {
        const __m128i bytes =
            _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * chunk));
        const unsigned shift = 16 * (chunk % 4);
        delimiters[chunk / 4] |=
            std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(delimiter_bytes(bytes)))}
            << shift;
        // Digits moved to the smallest signed bytes; everything above them
        // is not a digit.
        const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - '0')));
        not_digits[chunk / 4] |=
            std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpgt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + 9)))))}
            << shift;
        end_bytes = _mm_or_si128(
            end_bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(end_of_input_byte))));
    }
    mask128 within = ~mask128{0};
    if (_mm_movemask_epi8(end_bytes) != 0) within = bits_below(end_of_input_limit(block));
    return {make_mask(delimiters[0], delimiters[1]) & within,
            make_mask(not_digits[0], not_digits[1]), carried};
}

}  // namespace sse2

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs) noexcept {
    const run_masks masks = sse2::block_masks(block, carried != 0);
    const bool decimal = runs_look_decimal(masks);
    mask128 ends = run_ends(masks);
    unsigned k = 0;
    std::uint64_t exact = 0;
    if (carried != 0 && ends != 0) {
        // The carried run reaches in front of the block, where the block's
        // masks do not: checked on its own.
        const unsigned end = lowest_bit(ends);
        const sse2::token_value t = sse2::take_token(block + end);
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
        const __m128i space = _mm_set1_epi8(0x20);
        for_each_end(ends, [&](unsigned end) {
            const unsigned char* after = block + end;
            const __m128i window = sse2::load_sixteen(after - 16);
            const auto delimiters = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(window, space), window)));
            const unsigned size = sse2::token_size_in(delimiters);
            const std::int64_t minus =
                decimal_first_bytes[after[-static_cast<std::ptrdiff_t>(size)]];
            const auto magnitude = static_cast<std::int64_t>(sse2::decimal_value(window, size));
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
        const sse2::token_value t = sse2::take_token(block + end);
        runs.values[k] = t.value;
        runs.ends[k] = static_cast<std::uint8_t>(end);
        exact |= std::uint64_t{!t.plain} << k;
        ++k;
    });
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
