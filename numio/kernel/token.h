// SPDX-License-Identifier: MIT
// What every part of the input path shares: the input block's layout in
// memory, the classes of its bytes, and what a token kernel gives back.
//
// Each processor family has a token kernel in a folder of its own
// (numio/kernel/sse2/, swar/, portable/); cmake/variant.cmake puts the
// chosen folder on the include path, and input.cpp includes its kernel.h,
// which gives
//
//   token_scan scan_token(const unsigned char* token)
//
// and, for the window of token starts that the input path cuts once a
// block where the kernel's bits pay (numio/token_starts.h), delimiter_bits
// (a bit for each delimiter of 64 bytes) and first_bit (the lowest set
// bit's number), which every kernel gives, so that one test holds them
// all; and token_run, the number of token bytes from a place on, up to
// token_run_limit, for the tokens that the input path takes itself. It may
// read token_run_limit bytes from that place.
//
// token is the first byte of a token, in the block or carried in front of
// it. The kernel takes a token of a plain form, when it converts and a
// delimiter follows it inside the block: where it ends and what it is
// worth. Every other token it declines, and the input path takes it byte by
// byte with the full rules. A kernel needs no block end: the copy of the
// end-of-input byte after the block's last byte is no delimiter, so a token
// that reaches it is declined; the 16 bytes in front of token and the 32
// from the block's end on can be read.
//
// Every kernel takes at least an optional sign and 1 to 10 decimal digits,
// and an optional sign, "$", "x" or "X" and 1 to 8 hexadecimal digits, when
// the token converts and a delimiter follows it inside the block; each may
// take more. tests/unit/kernel_test.cpp holds every kernel that the
// processor runs to the same cases.
#ifndef NUMIO_KERNEL_TOKEN_H
#define NUMIO_KERNEL_TOKEN_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace numio::detail {

// Never more than this is taken from the system ahead of what was consumed.
inline constexpr std::size_t block_size = 128;
inline constexpr std::size_t token_capacity = 32;
inline constexpr unsigned char end_of_input_byte = 0x1A;
inline constexpr std::size_t token_run_limit = 16;

// In front of the block: a token carried from the last block, and room for
// the kernels' reads of the sixteen bytes before a token. Behind it: the
// copy of the end-of-input byte and room for the kernels' reads past it.
inline constexpr std::size_t front_margin = token_capacity + 16;
inline constexpr std::size_t back_margin = 32;
inline constexpr std::size_t input_area_size = front_margin + block_size + back_margin;

struct token_scan {
    // Past the token, where a delimiter follows it inside the block; nullptr
    // when the kernel declines the token.
    const unsigned char* end;
    std::int32_t value;  // what the token converts to, when taken
};

// Everything above space is a token byte; 0x1A is the one byte below that
// is not a delimiter.
constexpr bool is_token_byte(unsigned char b) noexcept { return b > 0x20; }

// Per byte value, what the kernels ask of a token's first bytes. One table,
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

// The first byte from p on that is no delimiter: in a block, at the latest
// the copy of 0x1A after its bytes.
inline const unsigned char* skip_delimiters(const unsigned char* p) noexcept {
    while (is_delimiter(*p))
        ++p;
    return p;
}

}  // namespace numio::detail

#endif
