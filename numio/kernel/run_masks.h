// SPDX-License-Identifier: MIT
// Where a block's runs of token bytes begin and end, found for the whole
// block at once from masks of 128 bits, one a byte: what the decoders of
// 64-bit processors share. Bit i stands for byte i of the block.
#ifndef NUMIO_KERNEL_RUN_MASKS_H
#define NUMIO_KERNEL_RUN_MASKS_H

#include <array>
#include <bit>
#include <cstdint>

#include "numio/kernel/block.h"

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

constexpr unsigned lowest_bit(mask128 m) noexcept {
    const std::uint64_t low = low_word(m);
    return low != 0 ? static_cast<unsigned>(std::countr_zero(low))
                    : 64 + static_cast<unsigned>(std::countr_zero(high_word(m)));
}

constexpr unsigned highest_bit(mask128 m) noexcept {
    const std::uint64_t high = high_word(m);
    return high != 0 ? 127 - static_cast<unsigned>(std::countl_zero(high))
                     : 63 - static_cast<unsigned>(std::countl_zero(low_word(m)));
}

// The bytes before the limit that are delimiters; everything from the limit
// on counts as token bytes, so that no run ends there.
struct run_masks {
    mask128 delimiters;
    mask128 not_digits;  // of every byte; only token bytes' bits are asked
    bool carried;        // the byte in front of the block is a token byte
};

// Bit i: byte i is the delimiter right after a run.
constexpr mask128 run_ends(const run_masks& m) noexcept {
    const mask128 tokens = ~m.delimiters;
    return m.delimiters & (tokens << 1U | mask128{m.carried});
}

// Whether every run that ends in the block, but a carried one, is plain
// decimal for the block-wide conversion: fewer than sixteen bytes, and
// digits only, but for its first byte when it has two or more. That byte
// the conversion checks itself, by its value.
constexpr bool runs_look_decimal(const run_masks& m) noexcept {
    if (m.delimiters == 0) return true;  // not one run ends here
    const mask128 tokens = ~m.delimiters;
    const mask128 starts = tokens & ~(tokens << 1U | mask128{m.carried});
    const mask128 lasts = tokens & m.delimiters >> 1U;
    // Only the runs that end in the block count: those before the last
    // delimiter; a carried run, before the first one, is converted apart.
    mask128 region = bits_below(highest_bit(m.delimiters));
    if (m.carried) region &= ~bits_below(lowest_bit(m.delimiters));
    const mask128 misplaced = tokens & m.not_digits & ~(starts & ~lasts);
    // Bit i set when bytes i to i + 15 are all token bytes.
    mask128 sixteen = tokens & tokens >> 1U;
    sixteen &= sixteen >> 2U;
    sixteen &= sixteen >> 4U;
    sixteen &= sixteen >> 8U;
    return ((misplaced | sixteen) & region) == 0;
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

// The number of runs, and which are not plain: every bit from count up is
// set too.
inline void set_count(decoded_block& runs, unsigned count, std::uint64_t exact) noexcept {
    runs.count = count;
    runs.exact = count == max_runs ? exact : exact | ~std::uint64_t{0} << count;
}

// Calls each(offset) for every set bit of ends, lowest first.
template <typename Each>
[[gnu::always_inline]] inline void for_each_end(mask128 ends, Each each) {
    for (std::uint64_t word = low_word(ends); word != 0; word &= word - 1)
        each(static_cast<unsigned>(std::countr_zero(word)));
    for (std::uint64_t word = high_word(ends); word != 0; word &= word - 1)
        each(64 + static_cast<unsigned>(std::countr_zero(word)));
}

}  // namespace numio::detail

#endif
