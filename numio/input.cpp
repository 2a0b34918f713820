// Standard input: 128-byte blocks, the end of input, read_integer, skip_line.
#include <cstddef>
#include <cstring>

#include "numio/conversion.h"
#include "numio/internal.h"
#include "numio/numio.h"
#include "numio/os.h"

namespace numio {
namespace {

// Never more than this is taken from the system ahead of what was consumed.
constexpr std::size_t block_size = 128;
constexpr std::size_t token_capacity = 32;
constexpr unsigned char end_of_input_byte = 0x1A;
constexpr unsigned char line_feed = 0x0A;

// Everything above space is a token byte; 0x1A is the one byte below that
// is not a delimiter.
constexpr bool is_token_byte(unsigned char b) noexcept { return b > 0x20; }
constexpr bool is_delimiter(unsigned char b) noexcept {
    return b <= 0x20 && b != end_of_input_byte;
}

struct input_stream {
    bool open;
    bool ended;          // for good: no request is ever made again
    std::size_t count;   // bytes delivered by the last request
    std::size_t next;    // the first of them not yet consumed
    unsigned char block[block_size];
};

input_stream in;

// Makes block[next] the next unconsumed byte, fetching a block when the last
// one is used up. False means end of input for this fetch: for good once
// ended is set, otherwise a failure was recorded and the next call tries
// again.
bool have_byte() noexcept {
    if (!in.open) {
        if (!os::standard_input_available()) {
            detail::record(input_unavailable);
            return false;
        }
        in.open = true;
    }
    if (in.ended) return false;
    if (in.next == in.count) {
        const os::transfer got = os::read_input(in.block, block_size);
        if (got.error != 0) {
            detail::record(got.error);
            return false;
        }
        if (got.count == 0) {
            in.ended = true;
            return false;
        }
        in.count = got.count;
        in.next = 0;
    }
    if (in.block[in.next] == end_of_input_byte) {
        // Left unconsumed, so nothing after it is ever read.
        in.ended = true;
        return false;
    }
    return true;
}

// Consumes the token bytes at block[next], at most room of them, into
// token; true when the token has ended inside this block.
bool take_token_bytes(unsigned char* token, std::size_t& size) noexcept {
    const unsigned char* const first = in.block + in.next;
    const std::size_t room = token_capacity - size;
    const std::size_t available = in.count - in.next;
    const std::size_t limit = available < room ? available : room;
    std::size_t taken = 0;
    while (taken < limit && is_token_byte(first[taken])) ++taken;
    std::memcpy(token + size, first, taken);
    size += taken;
    in.next += taken;
    return taken < available || size == token_capacity;
}

std::int32_t convert(const unsigned char* token, std::size_t size) noexcept {
    const detail::conversion result = detail::convert_token(token, size);
    if (!result.ok) detail::record(invalid_integer);
    return result.value;
}

}  // namespace

void detail::reset_input() noexcept { in = input_stream{}; }

bool input_ended() noexcept { return in.ended; }

std::int32_t read_integer() {
    for (;;) {
        if (!have_byte()) return 0;
        while (in.next < in.count && is_delimiter(in.block[in.next])) ++in.next;
        if (in.next < in.count && in.block[in.next] != end_of_input_byte) break;
    }

    // Most tokens lie whole in the block: convert them where they stand.
    const unsigned char* const first = in.block + in.next;
    const std::size_t available = in.count - in.next;
    const std::size_t limit = available < token_capacity ? available : token_capacity;
    std::size_t size = 0;
    while (size < limit && is_token_byte(first[size])) ++size;
    if (size < available || size == token_capacity) {
        // The delimiter after the token stays unconsumed for the next read.
        in.next += size;
        return convert(first, size);
    }

    // The token reaches the end of the block: gather it across requests. An
    // end of input, even one from a failed request, ends the token there.
    unsigned char token[token_capacity];
    std::memcpy(token, first, size);
    in.next += size;
    while (have_byte() && !take_token_bytes(token, size)) {
    }
    return convert(token, size);
}

void skip_line() {
    while (have_byte()) {
        const unsigned char* p = in.block + in.next;
        const unsigned char* const end = in.block + in.count;
        while (p != end && *p != line_feed && *p != end_of_input_byte) ++p;
        in.next = static_cast<std::size_t>(p - in.block);
        if (p != end && *p == line_feed) {
            ++in.next;
            return;
        }
    }
}

}  // namespace numio
