// SPDX-License-Identifier: MIT
// The token kernel for 64-bit processors without one of their own: eight
// bytes at a time in an ordinary register (SWAR). It takes an optional sign
// and 1 to 16 decimal digits that fit in 32 bits, or an optional sign, "$",
// "x" or "X" and 1 to 8 hexadecimal digits, followed by a delimiter.
//
// Every word holds the bytes in the order of the input, the first in the
// lowest byte, whatever the processor's byte order: a carry then only ever
// runs from a byte to the ones after it.
#ifndef NUMIO_KERNEL_SWAR_KERNEL_H
#define NUMIO_KERNEL_SWAR_KERNEL_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numio/conversion.h"
#include "numio/kernel/bytewise_starts.h"
#include "numio/kernel/token.h"

namespace numio::detail {

namespace swar {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

inline constexpr std::uint64_t each_byte = 0x0101'0101'0101'0101U;
inline constexpr std::uint64_t high_bits = 0x8080'8080'8080'8080U;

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
constexpr std::uint64_t bytes_in_range(std::uint64_t word, unsigned first,
                                       unsigned count) noexcept {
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

// The digits from digits on, with the token's sign in minus, when 1 to 16
// of them are followed by a delimiter and fit in 32 bits.
inline token_scan scan_decimal(const unsigned char* digits, std::int64_t minus) noexcept {
    constexpr std::uint64_t zeros = each_byte * '0';
    // An exclusive or, not a subtraction: no byte borrows from the next.
    const std::uint64_t values = load_eight(digits) ^ zeros;
    unsigned size = leading_bytes(not_digit_values(values));
    std::uint64_t magnitude = 0;
    const unsigned char* after = digits + size;
    if (size < 8) {
        if (size == 0 || !is_delimiter(*after)) return {nullptr, 0};
        // Moved up to the last byte, with zeros in front.
        magnitude = combine_eight(values << (64 - 8 * size), 10);
    } else {
        size += leading_bytes(not_digit_values(load_eight(digits + 8) ^ zeros));
        after = digits + size;
        if (!is_delimiter(*after)) return {nullptr, 0};
        // The last eight digits, and those in front of them moved up.
        const std::uint64_t low = load_eight(after - 8) ^ zeros;
        const std::uint64_t high = size == 8 ? 0 : values << (128 - 8 * size);
        magnitude = combine_eight(high, 10) * 100'000'000U + combine_eight(low, 10);
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    if (value + minus > 0x7FFF'FFFF) return {nullptr, 0};
    return {after, static_cast<std::int32_t>((value ^ minus) - minus)};
}

// The digits from digits on, when 1 to 8 hexadecimal ones are followed by a
// delimiter.
inline token_scan scan_hexadecimal(const unsigned char* digits, bool negative) noexcept {
    const std::uint64_t word = load_eight(digits);
    const unsigned size = leading_bytes(~hexadecimal_digits(word) & high_bits);
    const unsigned char* const after = digits + size;
    if (size == 0 || !is_delimiter(*after)) return {nullptr, 0};
    // "0" to "9" carry their value in the low nibble, letters theirs less 9.
    const std::uint64_t values = (word & low_nibbles) + (word >> 6U & each_byte) * 9;
    const auto bits = static_cast<std::uint32_t>(combine_eight(values << (64 - 8 * size), 16));
    return {after, apply_sign(bits, negative)};
}

// The high bit of each byte of word that is a delimiter: below 0x21 (its
// low seven bits below 0x21, its high bit clear), and not 0x1A.
constexpr std::uint64_t delimiter_marks(std::uint64_t word) noexcept {
    constexpr std::uint64_t low_bits = ~high_bits;
    const std::uint64_t from_space = (word & low_bits) + each_byte * (0x80 - 0x21);
    const std::uint64_t end_of_input = word ^ each_byte * end_of_input_byte;
    const std::uint64_t not_end_of_input = ((end_of_input & low_bits) + low_bits) | end_of_input;
    return ~(from_space | word) & not_end_of_input & high_bits;
}

}  // namespace swar

// Bit i set when byte i of the 64 from half on is a delimiter, a word at a
// time: the high bits of a word's marks are gathered into its byte by one
// multiplication, each landing in the top byte at its own place, with no
// carry between them.
inline std::uint64_t delimiter_bits(const unsigned char* half) noexcept {
    using namespace swar;
    std::uint64_t bits = 0;
    for (unsigned word = 0; word < 8; ++word) {
        const std::uint64_t marks = delimiter_marks(load_eight(half + 8 * word)) >> 7U;
        bits |= (marks * 0x0102'0408'1020'4080U >> 56U) << (8 * word);
    }
    return bits;
}

inline token_scan scan_token(const unsigned char* token) noexcept {
    using namespace swar;
    const unsigned char first = *token;
    const unsigned char* const prefix = token + classes.sign[first];
    if (classes.hexadecimal_prefix[*prefix]) return scan_hexadecimal(prefix + 1, first == '-');
    return scan_decimal(prefix, classes.minus[first]);
}

// The token starts of numio/token_starts.h found byte by byte, where they
// are asked for: the window, cut from the delimiter_bits above, took this
// kernel 17% more instructions a byte on mixed decimal, and 2% more time
// on values over all 32 bits, than the skip of delimiters that it saves.
struct bytewise_starts;
using token_starts = bytewise_starts;

}  // namespace numio::detail

#endif
