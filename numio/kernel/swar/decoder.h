// SPDX-License-Identifier: MIT
// The block decoder for 64-bit processors without one of their own: a run
// after the other, each found and converted eight bytes at a time in an
// ordinary register, from its first byte to the delimiter after it.
#ifndef NUMIO_KERNEL_SWAR_DECODER_H
#define NUMIO_KERNEL_SWAR_DECODER_H

#include <cstddef>
#include <cstdint>

#include "numio/kernel/block.h"
#include "numio/kernel/swar/token.h"

namespace numio::detail {

[[gnu::noinline]] inline void decode_block(const unsigned char* block, std::size_t carried,
                                           decoded_block& runs, std::int32_t* values) noexcept {
    const unsigned char* p = block - carried;
    std::size_t k = 0;
    std::uint64_t exact = 0;
    std::uint64_t ends[2] = {0, 0};
    for (;;) {
        while (is_delimiter(*p))
            ++p;
        const swar::token_scan t = swar::scan_token(p);
        if (t.end != nullptr) {
            values[k] = t.value;
            p = t.end;
        } else {
            // Not plain: its end is found byte by byte. An end-of-input byte,
            // or the copy of it behind the block, and the run, if any, does
            // not end here.
            while (is_token_byte(*p))
                ++p;
            if (!is_delimiter(*p)) break;
            exact |= std::uint64_t{1} << k;
        }
        const auto end = static_cast<std::size_t>(p - block);
        ends[end / 64] |= std::uint64_t{1} << (end % 64);
        ++k;
    }
    runs.ends = {ends[0], ends[1]};
    set_count(runs, k, exact);
}

}  // namespace numio::detail

#endif
