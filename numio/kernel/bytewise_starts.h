// SPDX-License-Identifier: MIT
// The token starts of a kernel that leaves them to the input path, which
// finds each token's start itself, byte by byte: it never asks for the
// delimiters of 64 bytes at once, nor for a lowest bit. Both are here so
// that the path that would still compiles, and so that the kernels' tests
// hold every kernel to the same bits. The count of a run of token bytes,
// which the input path asks every kernel for, is byte by byte here too.
#ifndef NUMIO_KERNEL_BYTEWISE_STARTS_H
#define NUMIO_KERNEL_BYTEWISE_STARTS_H

#include <cstddef>
#include <cstdint>

#include "numio/kernel/token.h"

namespace numio::detail {

inline constexpr bool cuts_token_bounds = false;

inline std::size_t first_bit(std::uint64_t bits) noexcept {
    return static_cast<std::size_t>(__builtin_ctzll(bits));
}

inline std::uint64_t delimiter_bits(const unsigned char* half) noexcept {
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 64; ++i)
        bits |= std::uint64_t{is_delimiter(half[i])} << i;
    return bits;
}

inline std::size_t token_run(const unsigned char* p) noexcept {
    std::size_t run = 0;
    while (run != token_run_limit && is_token_byte(p[run]))
        ++run;
    return run;
}

}  // namespace numio::detail

#endif
