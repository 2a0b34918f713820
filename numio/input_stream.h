// SPDX-License-Identifier: MIT
// The state of standard input and the ways through it that a read shares
// with token_ahead: the fetch, the skip of delimiters and the settling of
// the starts. token_ahead has an object of its own, so that a program that
// never calls it links none of its code; the functions here have internal
// linkage, so that input.cpp inlines them as it would its own.
#ifndef NUMIO_INPUT_STREAM_H
#define NUMIO_INPUT_STREAM_H

#include <cstddef>

#include "kernel.h"
#include "numio/internal.h"
#include "numio/kernel/token.h"
#include "numio/numio.h"
#include "numio/os.h"
#include "numio/token_starts.h"

namespace numio::detail {

struct input_stream {
    bool open;
    bool ended;                 // for good: no request is ever made again
    const unsigned char* next;  // the first byte of the block not yet consumed
    const unsigned char* end;   // past the last byte delivered; the copy of 0x1A
    alignas(16) unsigned char area[input_area_size];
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

// Defined in input.cpp, in the initial state from the load on. Hidden: the
// shared library reaches them as input.cpp did when they were its own,
// without the GOT.
#pragma GCC visibility push(hidden)
extern input_stream in;
// Where the next tokens of the block start (numio/token_starts.h says how).
extern token_starts starts;
#pragma GCC visibility pop

static unsigned char* block() noexcept { return in.area + front_margin; }

// The starts once the byte-wise path has moved next. Nothing is known
// once the input has ended, nor where next is not in the block: in front of
// it, with a carried token, or at its end, where the next block is asked for.
static void settle_starts() noexcept {
    const unsigned char* const from = in.next;
    if (in.ended || from < block() || from >= in.end) {
        starts = token_starts{};
        return;
    }
    settle_token_starts(starts, static_cast<std::size_t>(from - block()), !is_delimiter(*from));
}

// The one request for input, and the one place that puts the copy of 0x1A
// after the bytes delivered, where it ends every scan without a test of the
// block's end. False as for fetch_byte.
static bool refill() noexcept {
    const os::transfer got = os::read_input(block(), block_size);
    const bool delivered = got.error == 0 && got.count != 0;
    if (delivered) {
        in.next = block();
        in.end = block() + got.count;
    }
    // Whatever the request did to the block, the copy of 0x1A is back.
    block()[in.end - block()] = end_of_input_byte;
    if (delivered) {
        cut_token_starts(starts, block());
        return true;
    }
    starts = token_starts{};
    if (got.error != 0) {
        record(got.error);
        return false;
    }
    in.ended = true;
    return false;
}

// The fetch of one byte: makes *next a byte not yet consumed, opening
// standard input and asking for the next block when it has to. False is
// the end of input for this fetch: for good once ended is set, otherwise a
// failure was recorded and the next fetch tries again.
static bool fetch_byte() noexcept {
    if (!in.open) {
        prepare_process_once();
        if (!os::standard_input_available()) {
            record(input_unavailable);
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

// Makes next the first byte of the next token, skipping delimiters across
// blocks; false when the input ends first. Before standard input is open,
// and once it has ended, next stands on the copy of 0x1A or on 0x1A itself,
// so the fetch decides there.
static bool find_token() noexcept {
    for (;;) {
        in.next = skip_delimiters(in.next);
        if (is_token_byte(*in.next)) return true;
        // An end-of-input byte, or the copy of it at the block's end: the
        // fetch tells which.
        if (!fetch_byte()) return false;
    }
}

}  // namespace numio::detail

#endif
