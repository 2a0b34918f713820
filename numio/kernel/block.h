// SPDX-License-Identifier: MIT
// The input block as every part of the input path sees it: its layout in
// memory, the classes of its bytes, and what a block decoder makes of it.
//
// Each processor family has a decoder in a folder of its own
// (numio/kernel/sse2/, swar/, portable/); numio/CMakeLists.txt puts the
// chosen folder on the include path, and input.cpp includes its decoder.h,
// which gives
//
//   void decode_block(const unsigned char* block, std::size_t carried,
//                     decoded_block& runs, std::int32_t* values)
//
// block is the first byte that the last request delivered. A copy of the
// end-of-input byte follows the last byte delivered, at most block_size on,
// and the decoder looks no further than the first end-of-input byte it
// meets: the bytes from there on count as token bytes, so that no run ends
// among them. In front of the block stand the carried bytes, fewer than
// token_capacity: the start of a token that the last block ended in the
// middle of, which the block's first run continues. A delimiter stands in
// front of them, or in front of the block when none is carried.
//
// The decoder finds every run of token bytes that ends before that limit,
// in order, and for each, where it ends and, when it is a plain token, its
// value, which goes to values[k] for the k-th run. Which runs are plain is the decoder's choice,
// with one rule: a plain run is a token that converts, of at most token_capacity bytes, and its
// value is the conversion's. Every decoder takes at least an optional sign and 1 to 10 decimal
// digits, and an optional sign, "$", "x" or "X" and 1 to 8 hexadecimal digits. Decoding reads the
// delivered bytes and records nothing: whatever it finds becomes visible only as the reads consume
// the runs, exactly as reading token by token would have found it. tests/unit/kernel_test.cpp holds
// every decoder that the processor runs to the same cases.
#ifndef NUMIO_KERNEL_BLOCK_H
#define NUMIO_KERNEL_BLOCK_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace numio::detail {

// Never more than this is taken from the system ahead of what was consumed.
inline constexpr std::size_t block_size = 128;
inline constexpr std::size_t token_capacity = 32;
inline constexpr unsigned char end_of_input_byte = 0x1A;

// In front of the block: a carried token, the delimiter before it, and room
// for the decoders' reads of the sixteen bytes before a token's end. Behind
// it: the copy of the end-of-input byte and room for reads past it.
inline constexpr std::size_t front_margin = 48;
inline constexpr std::size_t back_margin = 32;
inline constexpr std::size_t input_area_size = front_margin + block_size + back_margin;
static_assert(front_margin >= token_capacity + 16 && front_margin % 16 == 0);

// Everything above space is a token byte; 0x1A is the one byte below that
// is not a delimiter.
constexpr bool is_token_byte(unsigned char b) noexcept { return b > 0x20; }

// Per byte value, what the decoders ask of a token's first bytes. One table,
// so that each answer costs one load from one place.
struct byte_classes {
    std::array<bool, 256> delimiter;
    std::array<unsigned char, 256> sign;       // 1 for "+" and "-"
    std::array<std::int64_t, 256> minus;       // all ones for "-"
    std::array<bool, 256> hexadecimal_prefix;  // "$", "x" and "X"
};
inline constexpr byte_classes classes = [] {
    byte_classes table{};
    for (unsigned b = 0; b <= 0x20; ++b)
        table.delimiter[b] = b != end_of_input_byte;
    table.sign['+'] = 1;
    table.sign['-'] = 1;
    table.minus['-'] = -1;
    table.hexadecimal_prefix['$'] = true;
    table.hexadecimal_prefix['x'] = true;
    table.hexadecimal_prefix['X'] = true;
    return table;
}();

constexpr bool is_delimiter(unsigned char b) noexcept { return classes.delimiter[b]; }

// A run and the delimiter after it take two bytes at least.
inline constexpr std::size_t max_runs = block_size / 2;

// The runs of one block that end before its limit.
struct decoded_block {
    std::uint32_t count;
    // Bit k set: run k is not plain, and the reads take it byte by byte.
    // Every bit from count up is set.
    std::uint64_t exact;
    // Bit i of the block's bytes set: a run ends there, right before the
    // delimiter at byte i.
    std::array<std::uint64_t, 2> ends;
};

// The number of runs, and which are not plain: every bit from count up is
// set too.
inline void set_count(decoded_block& runs, std::size_t count, std::uint64_t exact) noexcept {
    runs.count = static_cast<std::uint32_t>(count);
    runs.exact = count == max_runs ? exact : exact | ~std::uint64_t{0} << count;
}

}  // namespace numio::detail

#endif
