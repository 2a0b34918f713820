// SPDX-License-Identifier: MIT
// What every token kernel is given and gives back, and the byte classes they
// share. A kernel takes a token of a plain form at a given place in the
// input block: where it ends and what it is worth. Every other token it
// declines, and the general path takes it with the full rules.
//
// One kernel a file (token_kernel_portable.h, token_kernel_swar.h,
// token_kernel_sse2.h), each in a namespace named for it:
//
//   bool runs_here                 whether this processor can run it
//   token_scan scan_token(const unsigned char* token)
//
// token is the first byte of the input that is not a delimiter, in the block
// or carried in front of it. The kernel needs no block end: it relies on
// what the input block guarantees instead. A copy of the end-of-input byte
// follows the block's last byte, and it is not a delimiter, so a token that
// reaches it is declined; the 16 bytes in front of token and the 32 from the
// block's end on can be read.
//
// Every kernel takes at least an optional sign and 1 to 10 decimal digits,
// and an optional sign, "$", "x" or "X" and 1 to 8 hexadecimal digits, when
// the token converts and a delimiter follows it inside the block; each may
// take more. The kernel that numio/CMakeLists.txt chooses is the one
// input.cpp uses; tests/unit/kernel_test.cpp holds every kernel that the
// processor runs to the same cases.
#ifndef NUMIO_TOKEN_KERNEL_H
#define NUMIO_TOKEN_KERNEL_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace numio::detail {

struct token_scan {
    // Past the token, where a delimiter follows it inside the block; nullptr
    // when the kernel declines the token: a token of another form, one that
    // does not convert, or one that may go on past the block. The general
    // path then takes it with the full rules.
    const unsigned char* end;
    std::int32_t value;  // what the token converts to, when taken
};

inline constexpr std::size_t token_capacity = 32;
inline constexpr unsigned char end_of_input_byte = 0x1A;

// Everything above space is a token byte; 0x1A is the one byte below that
// is not a delimiter.
constexpr bool is_token_byte(unsigned char b) noexcept { return b > 0x20; }

// Per byte value, what the kernels ask of a token's first bytes. One table,
// so that each answer costs one load from one place.
struct byte_classes {
    std::array<bool, 256> delimiter;
    std::array<unsigned char, 256> sign;  // 1 for "+" and "-"
    std::array<std::int64_t, 256> minus;  // all ones for "-"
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

}  // namespace numio::detail

#endif
