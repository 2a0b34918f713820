// SPDX-License-Identifier: MIT
// The token kernel for x86-64: sixteen bytes at a time in the vector unit
// that every x86-64 processor has (SSE2). It takes an optional sign and 1
// to 16 decimal digits that fit in 32 bits, or an optional sign, "$", "x" or
// "X" and 1 to 8 hexadecimal digits, followed by a delimiter.
#ifndef NUMIO_KERNEL_SSE2_KERNEL_H
#define NUMIO_KERNEL_SSE2_KERNEL_H

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "numio/kernel/token.h"

namespace numio::detail {

// The number of the lowest set bit of bits, which is not 0. As tzcnt where
// the processor has it, bsf elsewhere; with a 64-bit result, so that GCC 12
// neither clears the register before it nor widens what it gives.
[[gnu::always_inline]] inline std::size_t first_bit(std::uint64_t bits) noexcept {
    std::uint64_t number;
    __asm__("rep bsf %1, %0" : "=r"(number) : "rm"(bits) : "cc");
    return number;
}

namespace sse2 {

[[gnu::always_inline]] inline __m128i load_sixteen(const unsigned char* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bit i set when byte i is in first to first + count - 1. Moved up so that
// those bytes are the largest signed ones, they are found by one comparison
// that keeps the moved bytes in place.
[[gnu::always_inline]] inline unsigned bytes_in_range(__m128i bytes, unsigned char first,
                                                      unsigned char count) noexcept {
    const __m128i moved =
        _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - first - count)));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpgt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x7F - count)))));
}

[[gnu::always_inline]] inline unsigned decimal_digits(__m128i bytes) noexcept {
    return bytes_in_range(bytes, '0', 10);
}

// All ones in each byte that is at most space: no token byte.
[[gnu::always_inline]] inline __m128i up_to_space(__m128i bytes) noexcept {
    return _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(0x20)), _mm_setzero_si128());
}

// Sixteen-byte constants that the digit combinations take from memory, in
// assembly: as operands of the instruction that uses them they cost
// nothing, where the compiler would load each into a register first, once a
// token, and would trade a multiplication for shifts and additions.
struct alignas(16) word_constant {
    std::array<std::uint16_t, 8> lanes;
};
// A pair a + 256 b times 1 + 2560 is a + 256 (10 a + b) modulo 2^16, and
// times 1 + 4096 it is a + 256 (16 a + b).
inline constexpr word_constant decimal_pair{{2561, 2561, 2561, 2561, 2561, 2561, 2561, 2561}};
inline constexpr word_constant hexadecimal_pair{{4097, 4097, 4097, 4097, 4097, 4097, 4097, 4097}};
inline constexpr word_constant decimal_quad{{100, 1, 100, 1, 100, 1, 100, 1}};
inline constexpr word_constant decimal_eight{{10000, 1, 10000, 1, 10000, 1, 10000, 1}};

// Digit values, right-aligned in sixteen bytes with zeros in front: their
// number. Neighbours are combined pairwise, then the pairs, then the quads.
[[gnu::always_inline]] inline std::uint64_t combine_sixteen_digits(__m128i v) noexcept {
    __asm__("pmullw %1, %0" : "+x"(v) : "m"(decimal_pair));
    v = _mm_srli_epi16(v, 8);
    __asm__("pmaddwd %1, %0" : "+x"(v) : "m"(decimal_quad));
    v = _mm_packs_epi32(v, v);
    __asm__("pmaddwd %1, %0" : "+x"(v) : "m"(decimal_eight));
    const auto halves = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    return (halves & 0xFFFF'FFFFU) * 100'000'000U + (halves >> 32U);
}

// From byte n on: sixteen bytes that, taken from sixteen others with
// saturation, turn the last n into digit values and clear the rest. A sign
// among the last n is below "0", so it turns into a leading zero.
inline constexpr std::array<unsigned char, 32> digit_offsets = [] {
    std::array<unsigned char, 32> table{};
    for (std::size_t i = 0; i < 32; ++i)
        table[i] = i < 16 ? 0xFF : '0';
    return table;
}();

// From byte n on: sixteen bytes that keep the last n of sixteen others and
// clear the rest.
inline constexpr std::array<unsigned char, 32> last_bytes = [] {
    std::array<unsigned char, 32> table{};
    for (std::size_t i = 16; i < 32; ++i)
        table[i] = 0xFF;
    return table;
}();

// Hexadecimal digits, right-aligned in sixteen bytes, at most eight of them:
// their 32 bits. Each digit is turned into its value and the rest cleared,
// neighbours are combined pairwise, and the four bytes of the pairs, most
// significant first, are read as one word of the other byte order.
[[gnu::always_inline]] inline std::uint32_t combine_eight_hexadecimal_digits(
    __m128i digits, std::size_t size) noexcept {
    // "0" to "9" carry their value in the low nibble, letters theirs less 9.
    const __m128i letters = _mm_cmpgt_epi8(digits, _mm_set1_epi8('9'));
    __m128i values = _mm_add_epi8(_mm_and_si128(digits, _mm_set1_epi8(0x0F)),
                                  _mm_and_si128(letters, _mm_set1_epi8(9)));
    values = _mm_and_si128(values, load_sixteen(last_bytes.data() + size));
    __asm__("pmullw %1, %0" : "+x"(values) : "m"(hexadecimal_pair));
    const __m128i pairs = _mm_srli_epi16(values, 8);
    const auto bytes =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
    return __builtin_bswap32(static_cast<std::uint32_t>(bytes >> 32U));
}

// The token whose "$", "x" or "X" follows a sign of the given length, when
// 1 to 8 hexadecimal digits and a delimiter follow; minus is all ones for a
// "-", and negates modulo 2^32. The digits are found in the sixteen bytes
// from the token on, as the decimal ones were, so that where the token ends
// waits for no other load. Out of line: the decimal path stays short.
[[gnu::noinline]] inline token_scan scan_hexadecimal(const unsigned char* token, unsigned sign,
                                                     std::uint32_t minus) noexcept {
    const __m128i bytes = load_sixteen(token);
    const __m128i lower_case = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const unsigned prefix = sign + 1;
    const unsigned digits = (decimal_digits(bytes) | bytes_in_range(lower_case, 'a', 6)) >> prefix;
    // At most sixteen less the prefix: the complement has its upper bits set.
    const std::size_t size = first_bit(~std::uint64_t{digits});
    const unsigned char* const after = token + prefix + size;
    if (size - 1 >= 8 || !is_delimiter(*after)) return {nullptr, 0};
    const std::uint32_t bits = combine_eight_hexadecimal_digits(load_sixteen(after - 16), size);
    return {after, static_cast<std::int32_t>((bits ^ minus) - minus)};
}

}  // namespace sse2

// The token starts of this kernel are the window of numio/token_starts.h,
// cut from these bits when a block arrives.
struct token_window;
using token_starts = token_window;

// Bit i set when byte i of the 64 from half on is a delimiter: at most
// 0x20, and not 0x1A.
[[gnu::always_inline]] inline std::uint64_t delimiter_bits(const unsigned char* half) noexcept {
    using namespace sse2;
    std::uint64_t bits = 0;
    for (unsigned part = 0; part < 4; ++part) {
        const __m128i bytes = load_sixteen(half + 16 * part);
        const __m128i end_of_input =
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(end_of_input_byte)));
        bits |= std::uint64_t{static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_andnot_si128(end_of_input, up_to_space(bytes))))}
                << (16 * part);
    }
    return bits;
}

// The number of token bytes, those above space, from p on; at most 16.
[[gnu::always_inline]] inline std::size_t token_run(const unsigned char* p) noexcept {
    using namespace sse2;
    static_assert(token_run_limit == 16, "one vector a run");
    const auto others = static_cast<unsigned>(_mm_movemask_epi8(up_to_space(load_sixteen(p))));
    return first_bit(others | 1U << 16U);
}

// The decimal form is tried first and in line: almost every token has it.
// Where a decimal token ends comes from the token's address alone, with the
// sign counted with the digits, so that the next read can start while this
// one's digits are still being combined.
[[gnu::always_inline]] inline token_scan scan_token(const unsigned char* token) noexcept {
    using namespace sse2;
    const unsigned char first = *token;
    const std::int64_t minus = classes.minus[first];
    const unsigned sign = classes.sign[first];
    // At most sixteen: the complement has its upper bits set.
    const std::size_t size = first_bit(~std::uint64_t{decimal_digits(load_sixteen(token)) | sign});
    const unsigned char* const after = token + size;
    // A delimiter cannot be the copy of 0x1A at the block's end, so the
    // token lies whole in the block. Sixteen digits still convert exactly,
    // and a longer run is not followed by a delimiter; a sign alone has no
    // digits.
    if (!is_delimiter(*after) || size <= sign) {
        // A prefix is no digit: right after the sign, it stopped the count.
        if (size == sign && classes.hexadecimal_prefix[*after])
            return scan_hexadecimal(token, sign, static_cast<std::uint32_t>(minus));
        return {nullptr, 0};
    }
    // The sixteen bytes that end with the last digit, cut to the digits.
    const __m128i tail =
        _mm_subs_epu8(load_sixteen(after - 16), load_sixteen(digit_offsets.data() + size));
    // Below 10^16: one less for a minus is at most the largest value.
    const auto magnitude = static_cast<std::int64_t>(combine_sixteen_digits(tail));
    if (magnitude + minus > 0x7FFF'FFFF) return {nullptr, 0};
    return {after, static_cast<std::int32_t>((magnitude ^ minus) - minus)};
}

}  // namespace numio::detail

#endif
