// SPDX-License-Identifier: MIT
// What the input path asks of a kernel beside its scan, in the plain form
// of a kernel without vector instructions: the lowest set bit, and the
// count of a run of token bytes, byte by byte.
#ifndef NUMIO_KERNEL_BYTEWISE_STARTS_H
#define NUMIO_KERNEL_BYTEWISE_STARTS_H

#include <cstddef>
#include <cstdint>

#include "numio/kernel/token.h"

namespace numio::detail {

inline std::size_t first_bit(std::uint64_t bits) noexcept {
    return static_cast<std::size_t>(__builtin_ctzll(bits));
}

inline std::size_t token_run(const unsigned char* p) noexcept {
    std::size_t run = 0;
    while (run != token_run_limit && is_token_byte(p[run]))
        ++run;
    return run;
}

}  // namespace numio::detail

#endif
