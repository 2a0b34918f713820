// SPDX-License-Identifier: MIT
// Standard input: 128-byte blocks, the end of input, read_integer, skip_line.
//
// Each block is decoded as it arrives, by the decoder that
// numio/CMakeLists.txt chose for the processor: where its runs of token
// bytes end, and the values of the plain ones. read_integer hands those out
// one a call. Everything else, a token that is not plain, one that reaches
// the end of the block or an end-of-input byte, the rest of a token cut
// after 32 bytes, and skip_line, takes the one exact path below, byte by
// byte: skip the delimiters, collect the token, convert it. Decoding reads
// only bytes already delivered and records nothing, so what a program sees
// after each call, the values, io_result, input_ended() and the requests
// made, is what reading byte by byte gives.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decoder.h"
#include "numio/conversion.h"
#include "numio/internal.h"
#include "numio/kernel/block.h"
#include "numio/numio.h"
#include "numio/os.h"

namespace numio {
namespace {

using detail::block_size;
using detail::end_of_input_byte;
using detail::front_margin;
using detail::is_delimiter;
using detail::is_token_byte;
using detail::max_runs;
using detail::token_capacity;

constexpr unsigned char line_feed = 0x0A;
constexpr unsigned char space = 0x20;

// The decoded runs of the block, with decoded.next the next to hand out and
// decoded.stop the first from there on that the exact path takes.
struct input_stream {
    bool open;
    bool ended;  // for good: no request is ever made again
    // The first byte not consumed, when no run was handed out since it was
    // set (decoded.next == settled); otherwise the delimiter after the last
    // run handed out.
    const unsigned char* next;
    const unsigned char* end;  // past the last byte delivered: the copy of 0x1A
    std::uint32_t settled;     // decoded.next when next was set
    detail::decoded_block runs;
    alignas(16) unsigned char area[detail::input_area_size];
};

input_stream in;
using detail::decoded;
static_assert(sizeof decoded.values / sizeof decoded.values[0] == max_runs);

unsigned char* block() noexcept { return in.area + front_margin; }

// The first run from the given one on that is not plain, or max_runs.
std::uint32_t first_exact_run(std::uint32_t from) noexcept {
    const std::uint64_t rest = from < max_runs ? in.runs.exact >> from : 0;
    return rest != 0 ? from + static_cast<std::uint32_t>(std::countr_zero(rest)) : max_runs;
}

// Where run k of the block ends: the delimiter after it.
const unsigned char* end_of_run(std::uint32_t k) noexcept {
    const std::uint64_t low = in.runs.ends[0];
    const std::uint64_t high = in.runs.ends[1];
    if (k + 1 == in.runs.count) {
        // The last, as after every run of a block was handed out.
        return block() + (high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(low));
    }
    std::uint64_t word = low;
    std::size_t base = 0;
    if (const auto in_low = static_cast<std::uint32_t>(std::popcount(low)); k >= in_low) {
        k -= in_low;
        word = high;
        base = 64;
    }
    for (; k != 0; --k)
        word &= word - 1;
    return block() + base + static_cast<std::size_t>(std::countr_zero(word));
}

// next made the first byte not consumed, for the exact path.
void settle() noexcept {
    if (decoded.next != in.settled) in.next = end_of_run(decoded.next - 1);
    in.settled = decoded.next;
}

// After the exact path moved next on: the runs that end at or before it are
// passed. The next one is handed out only if next is not inside it, as it
// is after a token cut at 32 bytes, whose rest is a token of its own.
void catch_up() noexcept {
    std::uint32_t k = decoded.next;
    while (k < in.runs.count && end_of_run(k) <= in.next)
        ++k;
    decoded.next = k;
    in.settled = k;
    const bool inside_run = is_token_byte(*in.next) && is_token_byte(in.next[-1]);
    decoded.stop = inside_run ? k : first_exact_run(k);
}

// The one request for input, and the one place that puts the copy of 0x1A
// after the bytes delivered, where it ends every scan. carried: how many
// bytes of a token that the last block ended in the middle of stand in
// front of the block. False as for have_input.
bool refill(std::size_t carried) noexcept {
    const os::transfer got = os::read_input(block(), block_size);
    decoded.next = 0;
    decoded.stop = 0;
    in.settled = 0;
    in.runs.count = 0;
    in.runs.exact = ~std::uint64_t{0};
    if (got.error == 0 && got.count != 0) {
        in.next = block();
        in.end = block() + got.count;
    }
    // Whatever the request did to the block, the copy of 0x1A is back.
    block()[in.end - block()] = end_of_input_byte;
    if (got.error != 0) {
        detail::record(got.error);
        return false;
    }
    if (got.count == 0) {
        in.ended = true;
        return false;
    }
    // Only a full block is decoded: a short one, from a terminal or a pipe
    // that has little to give, costs the decoding more than it saves.
    if (got.count == block_size) {
        // A run at the block's start begins a token unless one is carried.
        if (carried == 0) block()[-1] = space;
        detail::decode_block(block(), carried, in.runs, decoded.values);
        decoded.stop = first_exact_run(0);
    }
    return true;
}

// The fetch of one byte: makes *next a byte not yet consumed, opening
// standard input and asking for the next block when it has to. False is
// the end of input for this fetch: for good once ended is set, otherwise a
// failure was recorded and the next fetch tries again.
bool have_input() noexcept {
    if (!in.open) {
        if (!os::standard_input_available()) {
            detail::record(input_unavailable);
            return false;
        }
        in.open = true;
    }
    if (in.ended) return false;
    if (in.next == in.end && !refill(0)) return false;
    if (*in.next == end_of_input_byte) {
        // Left unconsumed, so nothing after it is ever read.
        in.ended = true;
        return false;
    }
    return true;
}

// Makes next the first byte of the next token, skipping delimiters across
// blocks; false when the input ends first.
bool find_token() noexcept {
    while (have_input()) {
        const unsigned char* p = in.next;
        while (is_delimiter(*p))
            ++p;
        in.next = p;
        // Otherwise an end-of-input byte, or the copy of it at the block's
        // end: the fetch tells which.
        if (is_token_byte(*p)) return true;
    }
    return false;
}

// Moves the size bytes of a token that reach the end of the block in front
// of it, where the next block continues them, with a delimiter in front: a
// fixed-size copy through a buffer, safe however the two places overlap.
const unsigned char* carry(const unsigned char* token, std::size_t size) noexcept {
    unsigned char* const carried = block() - size;
    unsigned char bytes[token_capacity];
    std::memcpy(bytes, token, sizeof bytes);
    std::memcpy(carried, bytes, sizeof bytes);
    carried[-1] = space;
    return carried;
}

std::int32_t convert(const unsigned char* token, std::size_t size) noexcept {
    const detail::conversion result = detail::convert_token(token, size);
    if (!result.ok) detail::record(invalid_integer);
    return result.value;
}

// Takes the token that starts at next, across as many blocks as it
// reaches. It ends after its 32nd byte, without a further fetch: what
// follows stays in the input. Or it ends at a delimiter, which is put back
// for the next operation to see, at an end-of-input byte, or where the
// input ends, even for one fetch only.
std::int32_t collect_token() noexcept {
    const unsigned char* token = in.next;
    std::size_t size = 0;
    for (;;) {
        const unsigned char* p = in.next;
        // The copy of 0x1A after the block stops this at the block's end.
        const unsigned char* const full = p + (token_capacity - size);
        while (p != full && is_token_byte(*p))
            ++p;
        size += static_cast<std::size_t>(p - in.next);
        in.next = p;
        if (size == token_capacity) break;
        if (p != in.end) {
            // The byte that ended the token was fetched to find that end.
            in.ended = *p == end_of_input_byte;
            break;
        }
        token = carry(token, size);
        if (!refill(size)) break;
        // The block's decoder took the carried token with its first run.
        if (decoded.stop != 0) {
            decoded.next = 1;
            return decoded.values[0];
        }
    }
    catch_up();
    return convert(token, size);
}

}  // namespace

constinit detail::decoded_values detail::decoded{};

// read_integer when no decoded run is to be handed out next.
std::int32_t detail::read_integer_exactly() noexcept {
    settle();
    if (!find_token()) return 0;
    // A block fetched on the way was decoded: its first token with it.
    if (decoded.next != decoded.stop) return decoded.values[decoded.next++];
    return collect_token();
}

void detail::reset_input() noexcept {
    in = input_stream{};
    decoded.next = 0;
    decoded.stop = 0;
    in.next = block();
    in.end = block();
    in.runs.exact = ~std::uint64_t{0};
    block()[0] = end_of_input_byte;
    block()[-1] = space;
}

bool input_ended() noexcept { return in.ended; }

void skip_line() {
    settle();
    while (have_input()) {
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
    catch_up();
}

}  // namespace numio
