// SPDX-License-Identifier: MIT
// Standard input: 128-byte blocks, the end of input, read_integer, skip_line.
//
// One way through the bytes. The fetch makes the next byte one not yet
// consumed, opening standard input and asking for the next block when the
// last is used up (fetch_byte); the skip goes over delimiters to the next
// token, across blocks (find_token), both in numio/input_stream.h, which
// token_ahead shares; one loop takes a token, inside a block or across
// blocks, with the cut after 32 bytes and the put-back of the byte that
// ends it (read_token). A token of a plain form that ends inside
// the block is taken whole, at once, by the token kernel that
// cmake/kernel.cmake chose for the processor.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel.h"
#include "numio/conversion.h"
#include "numio/input_stream.h"
#include "numio/internal.h"
#include "numio/kernel/token.h"
#include "numio/numio.h"
#include "numio/token_starts.h"

namespace numio {
namespace {

using detail::block;
using detail::end_of_input_byte;
using detail::fetch_byte;
using detail::find_token;
using detail::in;
using detail::is_token_byte;
using detail::refill;
using detail::settle_starts;
using detail::skip_delimiters;
using detail::starts;
using detail::token_capacity;

constexpr unsigned char line_feed = 0x0A;

// Moves the size bytes of a token that reach the end of the block in front
// of it, where the next block continues them: a fixed-size copy through a
// buffer, safe however the two places overlap.
const unsigned char* carry(const unsigned char* token, std::size_t size) noexcept {
    unsigned char* const carried = block() - size;
    // Through four words, which stay in registers: a buffer of bytes on the
    // stack would cost a canary to set and check, and memmove a call.
    std::uint64_t words[4];
    static_assert(sizeof words == token_capacity);
    for (std::size_t i = 0; i < 4; ++i)
        std::memcpy(&words[i], token + 8 * i, 8);
    for (std::size_t i = 0; i < 4; ++i)
        std::memcpy(carried + 8 * i, &words[i], 8);
    return carried;
}

std::int32_t convert(const unsigned char* token, std::size_t size) noexcept {
    const detail::conversion result = detail::convert_token(token, size);
    if (!result.ok) detail::record(invalid_integer);
    return result.value;
}

// Whether the kernel takes the token at token whole, a plain token that
// ends inside the block: then next moves past it, and value is its value.
// Not const: a const result makes GCC 12 test the end again on the path
// where the kernel has just set it.
[[gnu::always_inline]] inline bool kernel_takes(const unsigned char* token,
                                                std::int32_t& value) noexcept {
    detail::token_scan t = detail::scan_token(token);
    if (t.end == nullptr) return false;
    in.next = t.end;
    value = t.value;
    return true;
}

// Takes the token that starts at next, across as many blocks as it
// reaches, once the token kernel has declined it where it starts, and
// settles the starts past it. It ends after its 32nd byte, without a
// further fetch: what follows stays in the input. Or it ends at a
// delimiter, which is put back for the next operation to see, at an
// end-of-input byte, or where the input ends, even for one fetch only.
std::int32_t read_token() noexcept {
    const unsigned char* token = in.next;
    std::size_t size = 0;
    for (;;) {
        const unsigned char* p = in.next;
        // The copy of 0x1A after the block stops this at the block's end. A
        // run at a time, not a byte: the loop's end, at a token's random
        // length, would be mispredicted in almost every block.
        const unsigned char* const capacity_end = p + (token_capacity - size);
        for (std::size_t run = detail::token_run_limit;
             run == detail::token_run_limit && p < capacity_end;) {
            run = detail::token_run(p);
            p += run;
        }
        if (p > capacity_end) p = capacity_end;
        size += static_cast<std::size_t>(p - in.next);
        in.next = p;
        if (size == token_capacity) break;
        if (p != in.end) {
            // The byte that ended the token was fetched to find that end.
            in.ended = *p == end_of_input_byte;
            break;
        }
        token = carry(token, size);
        if (!refill()) break;
        // Carried in front of the next block, a plain token that ends in it
        // is the kernel's again. One does so in almost every block: the
        // starts lose the one before the token's end, in one instruction
        // rather than a settling.
        if (std::int32_t value = 0; kernel_takes(token, value)) {
            detail::drop_carried_token_start(starts);
            return value;
        }
    }
    settle_starts();
    return convert(token, size);
}

// read_integer once the starts give none, or the kernel has declined the
// token at the start they gave: the delimiters skipped from next, across
// blocks, and the starts settled past the token. Where the token starts is
// found again: carried over the kernel's call, it would cost every read a
// saved register.
[[gnu::noinline]] std::int32_t read_integer_slowly() noexcept {
    in.next = skip_delimiters(in.next);
    // A token in this block: one the kernel has declined, or one that
    // reaches the block's end.
    if (is_token_byte(*in.next)) return read_token();
    std::int32_t value = 0;
    if (find_token()) {
        // A block just fetched: its first token is the kernel's first.
        if (!kernel_takes(in.next, value)) return read_token();
    }
    settle_starts();
    return value;
}

}  // namespace

// In that state from the load on: a read before start() is a first read.
constinit detail::input_stream detail::in = initial_input(detail::in);
constinit detail::token_starts detail::starts{};

void detail::reset_input() noexcept {
    in = initial_input(in);
    starts = token_starts{};
}

bool input_ended() noexcept { return in.ended; }

// The common case stays short and calls nothing: the next start, and a
// plain token there, which the kernel takes whole. The start is taken
// before the kernel looks: if it declines, the slow path settles the starts
// past the token anyway.
std::int32_t read_integer() {
    if (const unsigned char* token = detail::take_token_start(starts, block(), in.next);
        token != nullptr) [[likely]] {
        if (std::int32_t value = 0; kernel_takes(token, value)) return value;
    }
    return read_integer_slowly();
}

void skip_line() {
    while (fetch_byte()) {
        const unsigned char* p = in.next;
        // The copy of 0x1A stops this at the block's end.
        while (*p != line_feed && *p != end_of_input_byte)
            ++p;
        in.next = p;
        if (*p == line_feed) {
            in.next = p + 1;
            break;
        }
    }
    settle_starts();
}

}  // namespace numio
