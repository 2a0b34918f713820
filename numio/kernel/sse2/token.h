// SPDX-License-Identifier: MIT
// One token on x86-64, sixteen bytes at a time in the vector unit that
// every x86-64 processor has (SSE2): the digit combinations, and the whole
// check and conversion of a token whose end is known.
#ifndef NUMIO_KERNEL_SSE2_TOKEN_H
#define NUMIO_KERNEL_SSE2_TOKEN_H

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "numio/conversion.h"
#include "numio/kernel/block.h"

namespace numio::detail::sse2 {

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

// Bit i set when byte i is a delimiter or the end-of-input byte: at most
// space, compared without sign.
[[gnu::always_inline]] inline __m128i delimiter_bytes(__m128i bytes) noexcept {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x20)), bytes);
}

// How many bytes of a window come before the token that ends it, from the
// window's delimiter bits: one more than the last delimiter's place, and 0
// when none is a delimiter.
[[gnu::always_inline]] inline std::size_t bytes_before_token(unsigned delimiters) noexcept {
    return static_cast<std::size_t>(31 - __builtin_clz(delimiters << 1U | 1U));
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

// A window's bytes from the given one on, digits but for a sign in front:
// their number, below 10^16. Neighbours are combined pairwise, then the
// pairs, then the quads.
[[gnu::always_inline]] inline std::uint64_t decimal_value(__m128i window,
                                                          std::size_t before) noexcept {
    __m128i v = _mm_subs_epu8(window, load_sixteen(digit_offsets.data() + 16 - before));
    __asm__("pmullw %1, %0" : "+x"(v) : "m"(decimal_pair));
    v = _mm_srli_epi16(v, 8);
    __asm__("pmaddwd %1, %0" : "+x"(v) : "m"(decimal_quad));
    v = _mm_packs_epi32(v, v);
    __asm__("pmaddwd %1, %0" : "+x"(v) : "m"(decimal_eight));
    const auto halves = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    return (halves & 0xFFFF'FFFFU) * 100'000'000U + (halves >> 32U);
}

// Hexadecimal digits, right-aligned in sixteen bytes, at most eight of them:
// their 32 bits. Each digit is turned into its value and the rest cleared,
// neighbours are combined pairwise, and the four bytes of the pairs, most
// significant first, are read as one word of the other byte order.
[[gnu::always_inline]] inline std::uint32_t hexadecimal_value(__m128i window,
                                                              std::size_t size) noexcept {
    // "0" to "9" carry their value in the low nibble, letters theirs less 9.
    const __m128i letters = _mm_cmpgt_epi8(window, _mm_set1_epi8('9'));
    __m128i values = _mm_add_epi8(_mm_and_si128(window, _mm_set1_epi8(0x0F)),
                                  _mm_and_si128(letters, _mm_set1_epi8(9)));
    values = _mm_and_si128(values, load_sixteen(last_bytes.data() + size));
    __asm__("pmullw %1, %0" : "+x"(values) : "m"(hexadecimal_pair));
    const __m128i pairs = _mm_srli_epi16(values, 8);
    const auto bytes =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
    return __builtin_bswap32(static_cast<std::uint32_t>(bytes >> 32U));
}

struct token_value {
    bool plain;
    std::int32_t value;  // when plain
};

// The token that ends right before after, where a delimiter stands: an
// optional sign and 1 to 15 decimal digits that fit in 32 bits, or an
// optional sign, "$", "x" or "X" and 1 to 8 hexadecimal digits. Anything
// else is not plain. The sixteen bytes before after can be read, and a
// delimiter stands in front of the token.
// Out of line: it serves the runs that the block-wide conversions leave,
// and one copy of it keeps the programs small.
[[gnu::noinline]] inline token_value take_token(const unsigned char* after) noexcept {
    const __m128i window = load_sixteen(after - 16);
    const std::size_t before =
        bytes_before_token(static_cast<unsigned>(_mm_movemask_epi8(delimiter_bytes(window))));
    if (before == 0) return {false, 0};
    const auto size = static_cast<unsigned>(16 - before);
    const unsigned char first = after[-static_cast<std::ptrdiff_t>(size)];
    const unsigned body = size - classes.sign[first];  // what follows the sign
    const unsigned decimal = bytes_in_range(window, '0', 10);
    // The last n bytes' bits.
    const auto last = [](unsigned n) { return 0xFFFFU & ~((1U << (16 - n)) - 1); };
    if (body >= 2 && classes.hexadecimal_prefix[after[-static_cast<std::ptrdiff_t>(body)]]) {
        const unsigned digits = body - 1;  // after the prefix
        const unsigned hexadecimal =
            decimal | bytes_in_range(_mm_or_si128(window, _mm_set1_epi8(0x20)), 'a', 6);
        if (digits > 8 || (hexadecimal & last(digits)) != last(digits)) return {false, 0};
        return {true, apply_sign(hexadecimal_value(window, digits), first == '-')};
    }
    if (body == 0 || (decimal & last(body)) != last(body)) return {false, 0};
    const std::int64_t minus = classes.minus[first];
    const auto magnitude = static_cast<std::int64_t>(decimal_value(window, before));
    if (magnitude + minus > 0x7FFF'FFFF) return {false, 0};
    return {true, static_cast<std::int32_t>((magnitude ^ minus) - minus)};
}

}  // namespace numio::detail::sse2

#endif
