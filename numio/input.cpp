// SPDX-License-Identifier: MIT
// Standard input: 128-byte blocks, the end of input, read_integer, skip_line.
// Where a token ends, and what a plain one is worth, comes from the token
// kernel that numio/CMakeLists.txt chose for the processor.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numio/conversion.h"
#include "numio/internal.h"
#include "numio/numio.h"
#include "numio/os.h"
#include "numio/token_kernel.h"
#include "numio/token_kernel_portable.h"
#include "numio/token_kernel_sse2.h"
#include "numio/token_kernel_swar.h"

namespace numio {
namespace {

namespace kernel = detail::NUMIO_TOKEN_KERNEL;
static_assert(kernel::runs_here, "the chosen token kernel is not for this processor");

using detail::end_of_input_byte;
using detail::is_delimiter;
using detail::is_token_byte;
using detail::token_capacity;

// Never more than this is taken from the system ahead of what was consumed.
constexpr std::size_t block_size = 128;
constexpr unsigned char line_feed = 0x0A;

// The block sits between two margins. In front: a token that runs past the
// end of a block is moved there, so that the next block continues it in
// place, and the kernels may read the 16 bytes before a token. Behind: a
// copy of the end-of-input byte right after the last byte delivered, which
// ends every scan at the end of the block without a bounds test, and room
// for the kernels' reads past it.
constexpr std::size_t front_margin = token_capacity + 16;
constexpr std::size_t back_margin = 32;
constexpr unsigned char sentinel = end_of_input_byte;

struct input_stream {
    bool open;
    bool ended;                 // for good: no request is ever made again
    const unsigned char* next;  // the first byte of the block not yet consumed
    const unsigned char* end;   // past the last byte delivered; the sentinel
    alignas(16) unsigned char area[front_margin + block_size + back_margin];
};

input_stream in;

unsigned char* block() noexcept { return in.area + front_margin; }

// Consumes a token up to the byte that ended it, which was fetched to find
// that end: when it is 0x1A, the input has ended there.
void end_token_at(const unsigned char* after) noexcept {
    in.next = after;
    in.ended = *after == end_of_input_byte;
}

// Consumes nothing, but ends the input for good when *next is 0x1A: left
// unconsumed, so nothing after it is ever read.
bool at_end_of_input_byte() noexcept {
    if (*in.next != end_of_input_byte) return false;
    in.ended = true;
    return true;
}

// Replaces the used-up block of an open input that has not ended by the
// next one; false as for have_byte.
bool have_next_block() noexcept {
    const os::transfer got = os::read_input(block(), block_size);
    if (got.error == 0 && got.count != 0) {
        in.next = block();
        in.end = block() + got.count;
    }
    // Whatever the request did to the block, the sentinel is back.
    block()[in.end - block()] = sentinel;
    if (got.error != 0) {
        detail::record(got.error);
        return false;
    }
    if (got.count == 0) {
        in.ended = true;
        return false;
    }
    return !at_end_of_input_byte();
}

// Makes *next the next unconsumed byte, fetching a block when the last one is
// used up. False means end of input for this fetch: for good once ended is
// set, otherwise a failure was recorded and the next call tries again.
bool have_byte() noexcept {
    if (!in.open) {
        if (!os::standard_input_available()) {
            detail::record(input_unavailable);
            return false;
        }
        in.open = true;
    }
    if (in.ended) return false;
    if (in.next == in.end) return have_next_block();
    return !at_end_of_input_byte();
}

std::int32_t convert(const unsigned char* token, std::size_t size) noexcept {
    const detail::conversion result = detail::convert_token(token, size);
    if (!result.ok) detail::record(invalid_integer);
    return result.value;
}

// How many token bytes there are from p on, at most limit. The sentinel
// stops the count at the block's end, so the loop has one test.
std::size_t token_bytes(const unsigned char* p, std::size_t limit) noexcept {
    const unsigned char* end = p;
    while (is_token_byte(*end))
        ++end;
    const auto size = static_cast<std::size_t>(end - p);
    return size < limit ? size : limit;
}

// The token of size bytes at p that reaches the end of the block, gathered
// across as many requests as it takes. An end of input, even one from a
// failed request, ends the token.
std::int32_t take_continued_token(const unsigned char* p, std::size_t size) noexcept {
    // Moved in front of the block, where the next block continues it: a
    // fixed-size copy through a buffer is a few moves, and safe however the
    // two places overlap.
    unsigned char* token = block() - size;
    unsigned char carried[token_capacity];
    std::memcpy(carried, p, sizeof carried);
    std::memcpy(token, carried, sizeof carried);
    in.next = in.end;
    // The input is open and has not ended: of have_byte's work only the
    // fetch is left.
    while (have_next_block()) {
        if (const detail::token_scan t = kernel::scan_token(token); t.end != nullptr) {
            // The delimiter after the token stays unconsumed for the next read.
            in.next = t.end;
            return t.value;
        }
        const std::size_t room = token_capacity - size;
        const auto count = static_cast<std::size_t>(in.end - block());
        const std::size_t taken = token_bytes(block(), room);
        if (taken == room) {
            // Full without a further fetch: what follows stays in the input.
            in.next = block() + taken;
            return convert(token, size + taken);
        }
        if (taken < count) {
            // The delimiter after the token stays unconsumed for the next read.
            end_token_at(block() + taken);
            return convert(token, size + taken);
        }
        // The whole block belongs to the token, and it has room for more.
        size += taken;
        std::memmove(block() - size, token, size);
        token = block() - size;
        in.next = in.end;
    }
    return convert(token, size);
}

// The first byte from p on that is not a delimiter; the sentinel stops the
// scan at the block's end.
const unsigned char* skip_delimiters(const unsigned char* p) noexcept {
    while (is_delimiter(*p))
        ++p;
    return p;
}

// read_integer once the kernel declined the token after the delimiters
// from next on: the token reaches the end of the block or the end-of-input
// byte, or is of another form. Its start is found again rather than carried
// over the kernel's call.
[[gnu::noinline]] std::int32_t read_integer_slowly() noexcept {
    const unsigned char* p = skip_delimiters(in.next);
    if (p == in.end) {
        do {
            in.next = in.end;
            if (!have_byte()) return 0;
            p = skip_delimiters(in.next);
        } while (p == in.end);
        if (const detail::token_scan t = kernel::scan_token(p); t.end != nullptr) {
            in.next = t.end;
            return t.value;
        }
    }
    if (*p == end_of_input_byte) {
        // Left unconsumed, so nothing after it is ever read.
        in.next = p;
        in.ended = true;
        return 0;
    }
    const std::size_t size = token_bytes(p, token_capacity);
    if (size == token_capacity) {
        // Full without a further fetch: what follows stays in the input.
        in.next = p + size;
        return convert(p, size);
    }
    if (p + size == in.end) return take_continued_token(p, size);
    // The delimiter after the token stays unconsumed for the next read.
    end_token_at(p + size);
    return convert(p, size);
}

}  // namespace

void detail::reset_input() noexcept {
    in = input_stream{};
    in.next = block();
    in.end = block();
    block()[0] = sentinel;
}

bool input_ended() noexcept { return in.ended; }

std::int32_t read_integer() {
    // The common case stays short: a few delimiters, then a plain token
    // inside the block. The sentinel stops the scan at the block's end.
    // Branches, not arithmetic: predicted, they keep the loads of the
    // delimiters off the chain from one token's end to the next one's.
    // Not const: a const result makes GCC 12 test end again even on the
    // path where the kernel has just set it.
    detail::token_scan t = kernel::scan_token(skip_delimiters(in.next));
    if (t.end != nullptr) {
        // Followed by a delimiter: the input has not ended.
        in.next = t.end;
        return t.value;
    }
    return read_integer_slowly();
}

void skip_line() {
    while (have_byte()) {
        const unsigned char* p = in.next;
        while (p != in.end && *p != line_feed && *p != end_of_input_byte)
            ++p;
        in.next = p;
        if (p != in.end && *p == line_feed) {
            ++in.next;
            return;
        }
    }
}

}  // namespace numio
