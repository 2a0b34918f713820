// SPDX-License-Identifier: MIT
// One token on a 64-bit processor without a kernel of its own: eight bytes
// at a time in an ordinary register (SWAR).
//
// Every word holds the bytes in the order of the input, the first in the
// lowest byte, whatever the processor's byte order: a carry then only ever
// runs from a byte to the ones after it.
#ifndef NUMIO_KERNEL_SWAR_TOKEN_H
#define NUMIO_KERNEL_SWAR_TOKEN_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numio/conversion.h"
#include "numio/kernel/block.h"

namespace numio::detail::swar {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

inline constexpr std::uint64_t each_byte = 0x0101'0101'0101'0101U;
inline constexpr std::uint64_t high_bits = 0x8080'8080'8080'8080U;
inline constexpr std::uint64_t zeros = each_byte * '0';

// Eight bytes from p, the first in the lowest byte.
inline std::uint64_t load_eight(const unsigned char* p) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The high bit of each byte of word that lies in first to first + count - 1
// (first + count at most 0x80). Each byte is tested on its own: the low
// seven bits plus at most 0x80 never carry into the next byte.
constexpr std::uint64_t bytes_in_range(std::uint64_t word, unsigned first, unsigned count) noexcept {
    const std::uint64_t low = word & ~high_bits;
    const std::uint64_t from_first = low + each_byte * (0x80 - first);
    const std::uint64_t from_past = low + each_byte * (0x80 - first - count);
    return from_first & ~from_past & ~word & high_bits;
}

// values: bytes with "0" taken out by an exclusive or, which makes a digit
// its value, 0 to 9, and every other byte something else. The high bit of
// each byte that is not a digit's value.
constexpr std::uint64_t not_digit_values(std::uint64_t values) noexcept {
    return (((values & ~high_bits) + each_byte * (0x80 - 10)) | values) & high_bits;
}

constexpr std::uint64_t hexadecimal_digits(std::uint64_t word) noexcept {
    return bytes_in_range(word, '0', 10) | bytes_in_range(word | each_byte * 0x20, 'a', 6);
}

// How many bytes come before the first whose high bit is set: 8 for none.
constexpr unsigned leading_bytes(std::uint64_t marks) noexcept {
    return static_cast<unsigned>(std::countr_zero(marks)) / 8;
}

// Eight digit values of a base up to 16, the most significant in the lowest
// byte: their number. Neighbours are combined pairwise, then the pairs, then
// the quads, each step one multiplication.
constexpr std::uint64_t combine_eight(std::uint64_t v, std::uint64_t base) noexcept {
    v = (v * (1 + (base << 8U))) >> 8U & 0x00FF'00FF'00FF'00FFU;
    v = (v * (1 + (base * base << 16U))) >> 16U & 0x0000'FFFF'0000'FFFFU;
    return (v * (1 + (base * base * base * base << 32U))) >> 32U;
}

inline constexpr std::uint64_t low_nibbles = 0x0F * each_byte;

// The bytes of word but its first n, which are cleared; n below 8.
constexpr std::uint64_t without_first(std::uint64_t word, unsigned n) noexcept {
    return word & ~std::uint64_t{0} << (8 * n);
}

// The last digits of a run that ends right before after, 1 to 16 of them,
// each a digit: their number. What stands in front of them is cleared, so
// that they stand last with zeros in front.
inline std::uint64_t decimal_value(const unsigned char* after, unsigned digits) noexcept {
    const std::uint64_t low = load_eight(after - 8) ^ zeros;
    const std::uint64_t high = load_eight(after - 16) ^ zeros;
    const std::uint64_t low_digits = without_first(low, digits < 8 ? 8 - digits : 0);
    const std::uint64_t high_digits = digits <= 8 ? 0 : without_first(high, 16 - digits);
    return combine_eight(high_digits, 10) * 100'000'000U + combine_eight(low_digits, 10);
}

struct token_value {
    bool plain;
    std::int32_t value;  // when plain
};

// The digits from digits up to after, with the token's sign in minus, when
// 1 to 16 of them fit in 32 bits.
inline token_value take_decimal(const unsigned char* digits, const unsigned char* after,
                                std::int64_t minus) noexcept {
    const auto size = static_cast<unsigned>(after - digits);
    if (size == 0 || size > 16) return {false, 0};
    const unsigned in_low = size < 8 ? size : 8;
    const std::uint64_t low_marks = not_digit_values(load_eight(after - 8) ^ zeros);
    const std::uint64_t high_marks = not_digit_values(load_eight(after - 16) ^ zeros);
    // The marks of the digits' bytes only, the last in_low of the low word
    // and the rest of the high one.
    if ((low_marks >> (8 * (8 - in_low))) != 0) return {false, 0};
    if (size > 8 && (high_marks >> (8 * (16 - size))) != 0) return {false, 0};
    const auto value = static_cast<std::int64_t>(decimal_value(after, size));
    if (value + minus > 0x7FFF'FFFF) return {false, 0};
    return {true, static_cast<std::int32_t>((value ^ minus) - minus)};
}

// The digits from digits up to after, when 1 to 8 hexadecimal ones.
inline token_value take_hexadecimal(const unsigned char* digits, const unsigned char* after,
                                    bool negative) noexcept {
    const auto size = static_cast<unsigned>(after - digits);
    if (size == 0 || size > 8) return {false, 0};
    const std::uint64_t word = load_eight(after - 8);
    if ((~hexadecimal_digits(word) & high_bits) >> (8 * (8 - size)) != 0) return {false, 0};
    // "0" to "9" carry their value in the low nibble, letters theirs less 9.
    const std::uint64_t values = (word & low_nibbles) + (word >> 6U & each_byte) * 9;
    const auto bits = static_cast<std::uint32_t>(combine_eight(without_first(values, 8 - size), 16));
    return {true, apply_sign(bits, negative)};
}

// The run from token up to after.
inline token_value take_token(const unsigned char* token, const unsigned char* after) noexcept {
    const unsigned char first = *token;
    const unsigned char* const body = token + classes.sign[first];
    if (body != after && classes.hexadecimal_prefix[*body])
        return take_hexadecimal(body + 1, after, first == '-');
    return take_decimal(body, after, classes.minus[first]);
}

}  // namespace numio::detail::swar

#endif
