// SPDX-License-Identifier: MIT
// Standard input: 128-byte blocks, the end of input, read_integer, skip_line.
//
// One way through the bytes. The fetch makes the next byte one not yet
// consumed, opening standard input and asking for the next block when the
// last is used up (fetch_byte); the skip goes over delimiters to the next
// token, across blocks (find_token); one loop takes a token, inside a block
// or across blocks, with the cut after 32 bytes and the put-back of the
// byte that ends it (read_token). A token of a plain form that ends inside
// the block is taken whole, at once, by the token kernel that
// cmake/kernel.cmake chose for the processor.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel.h"
#include "numio/conversion.h"
#include "numio/internal.h"
#include "numio/kernel/token.h"
#include "numio/numio.h"
#include "numio/os.h"

namespace numio {
namespace {

using detail::block_size;
using detail::end_of_input_byte;
using detail::front_margin;
using detail::is_delimiter;
using detail::is_token_byte;
using detail::token_capacity;

constexpr unsigned char line_feed = 0x0A;

struct input_stream {
    bool open;
    bool ended;                 // for good: no request is ever made again
    const unsigned char* next;  // the first byte of the block not yet consumed
    const unsigned char* end;   // past the last byte delivered; the copy of 0x1A
    alignas(16) unsigned char area[detail::input_area_size];
};

// Nothing delivered yet: next and end on the copy of 0x1A at the block's
// start, so the first read goes to the fetch, which opens standard input.
constexpr input_stream initial_input(const input_stream& self) noexcept {
    input_stream initial{};
    initial.next = self.area + front_margin;
    initial.end = initial.next;
    initial.area[front_margin] = end_of_input_byte;
    return initial;
}

// In that state from the load on: a read before start() is a first read.
constinit input_stream in = initial_input(in);

// Where the next tokens of the block start, found for the whole block when
// it arrives, so that finding a token waits for nothing of the last: bit i
// of starts stands for base + i, and later, when base is the block's first
// byte, holds the bits of the 64 bytes after. The lowest bit stands where
// the skip of delimiters from next would stop: at the next token, at a
// 0x1A, or at the copy of 0x1A after the block's bytes; the kernel
// declines all but a plain token, so that the byte-wise path decides
// there, and no bit past such a place is ever used. All zero, nothing is
// known and the byte-wise path finds the next token.
struct token_bounds {
    const unsigned char* base;
    std::uint64_t starts;
    std::uint64_t later;
};

constinit token_bounds bounds{};

unsigned char* block() noexcept { return in.area + front_margin; }

// The bounds of a block just delivered: a bit where a run of bytes that
// are no delimiters starts. 0x1A is no delimiter, so a bit stands at it or
// at a token that it ends, which the kernel declines, and the byte-wise
// path finds the end of input there; so for the copy of 0x1A after the
// block's bytes, before any byte left from an earlier block. The first
// bytes may go on with a token of the last block, which the byte-wise path
// is taking: it settles the bounds past that token.
//
// The run of bytes that reaches the block's end goes on into the next
// block: its start is left out, so that the bounds run out there and the
// byte-wise path takes it across, without a look by the kernel, which
// would decline it. Only the second half's last run counts (a token that
// fills the second half is declined as before); in a short block the runs
// after the copy of 0x1A were never used anyway.
void cut_bounds() noexcept {
    if constexpr (detail::cuts_token_bounds) {
        const std::uint64_t first = ~detail::delimiter_bits(block());
        const std::uint64_t delimiters = detail::delimiter_bits(block() + 64);
        const std::uint64_t second = ~delimiters;
        const std::uint64_t up_to_last_delimiter =
            ~std::uint64_t{0} >> std::countl_zero(delimiters | 1U);
        bounds = token_bounds{block(), first & ~(first << 1U),
                              second & ~((second << 1U) | (first >> 63U)) & up_to_last_delimiter};
    }
}

// The bounds once the byte-wise path has moved next: nothing before next,
// and next itself when it is no delimiter: inside a token, which a cut
// after 32 bytes leaves there, or at a 0x1A after one.
void settle_bounds() noexcept {
    if constexpr (detail::cuts_token_bounds) {
        const unsigned char* const from = in.next;
        if (in.ended || from < block() || from >= in.end) {
            bounds = token_bounds{};
            return;
        }
        std::uint64_t low = bounds.later;
        std::uint64_t high = bounds.starts;
        if (bounds.base == block()) {
            low = bounds.starts;
            high = bounds.later;
        } else if (bounds.base == nullptr) {
            return;
        }
        auto at = static_cast<unsigned>(from - block());
        const std::uint64_t inside = is_delimiter(*from) ? 0 : 1;
        if (at < 64) {
            bounds =
                token_bounds{block(), (low & (~std::uint64_t{0} << at)) | (inside << at), high};
            return;
        }
        at -= 64;
        bounds = token_bounds{block() + 64, (high & (~std::uint64_t{0} << at)) | (inside << at), 0};
    }
}

// The one request for input, and the one place that puts the copy of 0x1A
// after the bytes delivered, where it ends every scan without a test of the
// block's end. False as for fetch_byte.
bool refill() noexcept {
    const os::transfer got = os::read_input(block(), block_size);
    const bool delivered = got.error == 0 && got.count != 0;
    if (delivered) {
        in.next = block();
        in.end = block() + got.count;
    }
    // Whatever the request did to the block, the copy of 0x1A is back.
    block()[in.end - block()] = end_of_input_byte;
    if (delivered) {
        cut_bounds();
        return true;
    }
    // Nothing is known of where tokens start.
    bounds = token_bounds{};
    if (got.error != 0) {
        detail::record(got.error);
        return false;
    }
    in.ended = true;
    return false;
}

// The fetch of one byte: makes *next a byte not yet consumed, opening
// standard input and asking for the next block when it has to. False is
// the end of input for this fetch: for good once ended is set, otherwise a
// failure was recorded and the next fetch tries again.
bool fetch_byte() noexcept {
    if (!in.open) {
        detail::prepare_process_once();
        if (!os::standard_input_available()) {
            detail::record(input_unavailable);
            return false;
        }
        in.open = true;
    }
    if (in.ended) return false;
    if (in.next == in.end && !refill()) return false;
    if (*in.next == end_of_input_byte) {
        // Left unconsumed, so nothing after it is ever read.
        in.ended = true;
        return false;
    }
    return true;
}

// The first byte from p on that is not a delimiter; the copy of 0x1A stops
// the scan at the block's end.
const unsigned char* skip_delimiters(const unsigned char* p) noexcept {
    while (is_delimiter(*p))
        ++p;
    return p;
}

// Makes next the first byte of the next token, skipping delimiters across
// blocks; false when the input ends first. Before standard input is open,
// and once it has ended, next stands on the copy of 0x1A or on 0x1A itself,
// so the fetch decides there.
bool find_token() noexcept {
    for (;;) {
        in.next = skip_delimiters(in.next);
        if (is_token_byte(*in.next)) return true;
        // An end-of-input byte, or the copy of it at the block's end: the
        // fetch tells which.
        if (!fetch_byte()) return false;
    }
}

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
[[gnu::always_inline]] inline bool take_plain(const unsigned char* token,
                                              std::int32_t& value) noexcept {
    detail::token_scan t = detail::scan_token(token);
    if (t.end == nullptr) return false;
    in.next = t.end;
    value = t.value;
    return true;
}

// Takes the token that starts at next, across as many blocks as it
// reaches, once the token kernel has declined it where it starts. It ends
// after its 32nd byte, without a further fetch: what follows stays in the
// input. Or it ends at a delimiter, which is put back for the next
// operation to see, at an end-of-input byte, or where the input ends, even
// for one fetch only. A token that goes on into the block just fetched and
// ends there, as one does in almost every block, settles the bounds itself,
// at the cost of one instruction.
struct token_read {
    std::int32_t value;
    bool settled;  // the bounds already past the token
};

token_read read_token() noexcept {
    const unsigned char* token = in.next;
    std::size_t size = 0;
    for (;;) {
        const unsigned char* p = in.next;
        // The copy of 0x1A after the block stops this at the block's end. A
        // run at a time, not a byte: the loop's end, at a token's random
        // length, would be mispredicted in almost every block.
        const unsigned char* const full = p + (token_capacity - size);
        for (std::size_t run = detail::token_run_limit;
             run == detail::token_run_limit && p < full;) {
            run = detail::token_run(p);
            p += run;
        }
        if (p > full) p = full;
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
        // Carried in front of the next block, a plain token that ends in
        // it is the kernel's again; the bounds lose the one start before
        // its end, that of its bytes in this block.
        if (std::int32_t value = 0; take_plain(token, value)) {
            if constexpr (detail::cuts_token_bounds) bounds.starts &= ~std::uint64_t{1};
            return {value, true};
        }
    }
    return {convert(token, size), false};
}

// The byte-wise way to the next token: the delimiters skipped from next,
// across blocks. A token found in this block is one the kernel has declined
// or one that read_token takes as well.
token_read read_integer_bytewise() noexcept {
    in.next = skip_delimiters(in.next);
    if (is_token_byte(*in.next)) return read_token();
    if (!find_token()) return {0, false};
    // A block just fetched: its first token is the kernel's first.
    if (std::int32_t value = 0; take_plain(in.next, value)) return {value, false};
    return read_token();
}

// read_integer once the kernel has declined the token after the delimiters
// at next, or the bounds are used up, or no token is left in the block.
// Where the token starts is found again: carried over the kernel's call, it
// would cost every read a saved register.
[[gnu::noinline]] std::int32_t read_integer_slowly() noexcept {
    const token_read got = read_integer_bytewise();
    if (!got.settled) settle_bounds();
    return got.value;
}

}  // namespace

void detail::reset_input() noexcept {
    in = initial_input(in);
    bounds = token_bounds{};
}

bool input_ended() noexcept { return in.ended; }

std::int32_t read_integer() {
    if constexpr (detail::cuts_token_bounds) {
        // The common case stays short and calls nothing: the next start
        // from the bounds, and a plain token there, which the kernel takes
        // whole.
        std::uint64_t starts = bounds.starts;
        if (starts == 0) [[unlikely]] {
            // On to the second 64 bytes, or to the byte-wise path.
            starts = bounds.later;
            if (starts == 0) return read_integer_slowly();
            bounds = token_bounds{bounds.base + 64, starts, 0};
        }
        // Taken before the token is looked at: if the kernel declines it,
        // the slow path settles the bounds past it anyway.
        bounds.starts = starts & (starts - 1);
        if (std::int32_t value = 0; take_plain(bounds.base + detail::first_bit(starts), value))
            return value;
        return read_integer_slowly();
    } else {
        // The common case stays short and calls nothing: a few delimiters,
        // then a plain token inside the block, which the kernel takes whole.
        if (std::int32_t value = 0; take_plain(skip_delimiters(in.next), value)) return value;
        return read_integer_slowly();
    }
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
    settle_bounds();
}

}  // namespace numio
