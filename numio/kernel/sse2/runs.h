// SPDX-License-Identifier: MIT
// Where a block's runs of token bytes begin and end, found for the whole
// block at once from masks of 128 bits, one a byte: bit i stands for byte i
// of the block.
#ifndef NUMIO_KERNEL_SSE2_RUNS_H
#define NUMIO_KERNEL_SSE2_RUNS_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace numio::detail {

__extension__ typedef unsigned __int128 mask128;

constexpr std::uint64_t low_word(mask128 m) noexcept { return static_cast<std::uint64_t>(m); }
constexpr std::uint64_t high_word(mask128 m) noexcept {
    return static_cast<std::uint64_t>(m >> 64U);
}
constexpr mask128 make_mask(std::uint64_t low, std::uint64_t high) noexcept {
    return mask128{high} << 64U | low;
}

// Bits 0 to n - 1, for n up to 128.
constexpr mask128 bits_below(unsigned n) noexcept {
    return n >= 128 ? ~mask128{0} : (mask128{1} << n) - 1;
}

// The block's bytes as the runs see them: those before the limit that are
// delimiters, and which bytes are not digits. From the limit on every byte
// counts as a token byte, so that no run ends there.
struct run_masks {
    mask128 delimiters;
    mask128 not_digits;  // of every byte; only token bytes' bits are asked
    mask128 within;      // the bytes before the limit
    bool carried;        // the byte in front of the block is a token byte
};

// Bit i: the byte before byte i is a token byte.
constexpr mask128 after_tokens(const run_masks& m) noexcept {
    return ~m.delimiters << 1U | mask128{m.carried};
}

// Bit i: byte i is the delimiter right after a run.
constexpr mask128 run_ends(const run_masks& m) noexcept { return m.delimiters & after_tokens(m); }

// Bit i: byte i is the first of a run that starts in the block.
constexpr mask128 run_starts(const run_masks& m) noexcept {
    return ~m.delimiters & ~after_tokens(m);
}

// Whether every run that ends in the block, but a carried one converted on
// its own, is plain decimal for the block-wide conversion: fewer than
// sixteen bytes, and digits only, but for its first byte when it has two
// or more. That byte the conversion checks itself, by its value. The last
// run, which goes on past the block, counts too: for decimal input it
// passes, and where it does not, the runs are only checked one by one.
// Word by word, which the compiler does better than with the 128-bit type.
inline bool runs_look_decimal(const run_masks& m, bool carried_apart) noexcept {
    const std::uint64_t delimiters_low = low_word(m.delimiters);
    const std::uint64_t delimiters_high = high_word(m.delimiters);
    const std::uint64_t tokens_low = ~delimiters_low;
    const std::uint64_t tokens_high = ~delimiters_high;
    // A byte that is not a digit is misplaced in a run unless it is the
    // first of two or more: a token byte stands before it, or a delimiter
    // after it.
    const std::uint64_t neighbours_low =
        tokens_low << 1U | std::uint64_t{m.carried} | delimiters_low >> 1U | delimiters_high << 63U;
    const std::uint64_t neighbours_high =
        tokens_high << 1U | tokens_low >> 63U | delimiters_high >> 1U;
    std::uint64_t wrong_low = tokens_low & low_word(m.not_digits) & neighbours_low;
    std::uint64_t wrong_high = tokens_high & high_word(m.not_digits) & neighbours_high;
    // Bit i set when bytes i to i + 15 are all token bytes.
    std::uint64_t sixteen_low = tokens_low;
    std::uint64_t sixteen_high = tokens_high;
    for (const unsigned step : {1U, 2U, 4U, 8U}) {
        sixteen_low &= sixteen_low >> step | sixteen_high << (64 - step);
        sixteen_high &= sixteen_high >> step;
    }
    wrong_low |= sixteen_low;
    wrong_high |= sixteen_high;
    if (m.within != ~mask128{0} || carried_apart) [[unlikely]] {
        mask128 region = m.within;
        // A carried run, before the first delimiter, is converted on its own.
        if (carried_apart) region &= ~((m.delimiters & (0 - m.delimiters)) - 1);
        wrong_low &= low_word(region);
        wrong_high &= high_word(region);
    }
    return (wrong_low | wrong_high) == 0;
}

// Where the block's bytes could make hexadecimal tokens.
struct hexadecimal_masks {
    mask128 digits;    // of either case
    mask128 prefixes;  // "$", "x" and "X"
    mask128 signs;
};

// Whether every run that ends in the block, but a carried one, is an
// optional sign, a prefix, and hexadecimal digits: how many, 1 to 8, the
// conversion checks itself. As for the decimal runs, the last run counts
// too.
inline bool runs_look_hexadecimal(const run_masks& m, const hexadecimal_masks& h) noexcept {
    const mask128 tokens = ~m.delimiters;
    const mask128 lasts = tokens & m.delimiters >> 1U;
    const mask128 starts = run_starts(m);
    const mask128 signs = starts & h.signs;
    const mask128 prefixes = (starts & ~h.signs) | signs << 1U;
    const mask128 wrong =
        (prefixes & (~h.prefixes | lasts)) | (tokens & ~signs & ~prefixes & ~h.digits);
    mask128 region = m.within;
    // A carried run, before the first delimiter, is converted on its own.
    if (m.carried) region &= ~((m.delimiters & (0 - m.delimiters)) - 1);
    return (wrong & region) == 0;
}

// Per byte value, for the first byte of a run that looks decimal: all ones
// for a minus, 0 for a plus or a digit, and for any other byte a number
// that, added to a run's digits, can never pass as a 32-bit magnitude.
inline constexpr std::array<std::int64_t, 256> decimal_first_bytes = [] {
    std::array<std::int64_t, 256> table{};
    table.fill(std::int64_t{1} << 40U);
    for (unsigned d = '0'; d <= '9'; ++d)
        table[d] = 0;
    table['+'] = 0;
    table['-'] = -1;
    return table;
}();

}  // namespace numio::detail

#endif
