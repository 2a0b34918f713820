// SPDX-License-Identifier: MIT
// Where the next tokens of the input block start, the one thing that
// numio/input.cpp knows of the block beyond next, in one of two forms: the
// window, found for the whole block when it arrives, so that finding the
// next token waits for nothing of the last one; or none, for the kernels
// whose bits for 64 bytes cost more than the skip of delimiters that they
// save (each kernel's header says which form it takes, as token_starts).
// Both forms give the same operations, which keep the same rule:
//
//   cut_token_starts      a block has just been delivered;
//   next_token_start      the next start: where the skip of delimiters from
//                         next would stop, or nullptr when the form does not
//                         know; take_token_start takes it as well;
//   settle_token_starts   the byte-wise path has stopped somewhere else
//                         than the start taken: no start before next;
//   drop_carried_token_start   the token carried in front of the block has
//                         been taken, whose bytes in the block start at 0;
//   token_starts{}        nothing is known, as at the start.
//
// The byte-wise path takes every token that the kernel declines, and every
// token that the starts do not know; what it leaves, it settles.
#ifndef NUMIO_TOKEN_STARTS_H
#define NUMIO_TOKEN_STARTS_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "kernel.h"
#include "numio/kernel/token.h"

namespace numio::detail {

// A window of 128 bits over the block, one for each of its bytes: bit i of
// first_half stands for the block's byte i, bit i of second_half for its
// byte 64 + i. The lowest set bit of the window stands where the skip of
// delimiters from the next byte not consumed would stop: at the next token,
// at a 0x1A, or at the copy of 0x1A after the block's bytes. Each set bit
// above it stands where a run of bytes that are no delimiters starts, after
// the run of the bit before. A run that starts in the second half and
// reaches the block's end has no bit, so that the byte-wise path takes it
// across into the next block at once; one that reaches the end from the
// first half keeps its bit, and the kernel declines it, as it declines
// every token that no delimiter ends inside the block. At a token that the
// kernel declines, at a 0x1A or at the block's end the byte-wise path goes
// on, and settles the window where it stops: no bit past such a place is
// ever used.
//
// All zero, nothing is known, and the byte-wise path finds the next token
// itself. Every operation below keeps this rule.
struct token_window {
    std::uint64_t first_half;
    std::uint64_t second_half;
};

// The starts of a block just delivered, with the copy of 0x1A after its
// bytes. The bytes after that copy are never reached, so a short block's
// bits past it do not matter. The first bytes may go on with
// a token of the last block, which the byte-wise path is taking: it settles
// the window past that token.
inline void cut_token_starts(token_window& starts, const unsigned char* block) noexcept {
    const std::uint64_t first = ~delimiter_bits(block);
    const std::uint64_t second_delimiters = delimiter_bits(block + 64);
    const std::uint64_t second = ~second_delimiters;
    // The last run of the block, which may go on in the next one, loses its
    // start: every bit above the last delimiter is cleared. A token that
    // fills the whole second half has no delimiter there, and the bit at 64,
    // for the kernel, declines it.
    const std::uint64_t up_to_last_delimiter =
        ~std::uint64_t{0} >> std::countl_zero(second_delimiters | 1U);
    // A run starts where the byte before is a delimiter; the byte before 64
    // is the first half's last.
    starts = {first & ~(first << 1U),
              second & ~((second << 1U) | (first >> 63U)) & up_to_last_delimiter};
}

// The next start; nullptr when the window is all zero.
inline const unsigned char* next_token_start(const token_window& starts, const unsigned char* block,
                                             const unsigned char* /*next*/) noexcept {
    if (starts.first_half != 0) return block + first_bit(starts.first_half);
    if (starts.second_half != 0) return block + 64 + first_bit(starts.second_half);
    return nullptr;
}

// The next start, taken out of the window; nullptr when it is all zero.
[[gnu::always_inline]] inline const unsigned char* take_token_start(
    token_window& starts, const unsigned char* block, const unsigned char* /*next*/) noexcept {
    std::uint64_t bits = starts.first_half;
    if (bits != 0) [[likely]] {
        starts.first_half = bits & (bits - 1);
        return block + first_bit(bits);
    }
    bits = starts.second_half;
    if (bits == 0) return nullptr;
    starts.second_half = bits & (bits - 1);
    return block + 64 + first_bit(bits);
}

// The window once the byte-wise path has stopped at the block's byte at:
// no start before it, and one at it when that byte is no delimiter (inside
// a token, which a cut after 32 bytes leaves there, or a 0x1A).
inline void settle_token_starts(token_window& starts, std::size_t at, bool no_delimiter) noexcept {
    const std::uint64_t bit = no_delimiter ? 1 : 0;
    if (at < 64) {
        starts.first_half = (starts.first_half & (~std::uint64_t{0} << at)) | (bit << at);
        return;
    }
    at -= 64;
    starts.first_half = 0;
    starts.second_half = (starts.second_half & (~std::uint64_t{0} << at)) | (bit << at);
}

// A token carried in front of the block and taken there: its bytes in the
// block start at byte 0, whose bit is the lowest, and only that bit goes.
inline void drop_carried_token_start(token_window& starts) noexcept {
    starts.first_half &= ~std::uint64_t{1};
}

// The form that knows nothing beyond next: the next start is where the
// skip of delimiters from next stops, found when it is asked for, and there
// is nothing to cut, settle or drop.
struct bytewise_starts {};

inline void cut_token_starts(bytewise_starts& /*starts*/, const unsigned char* /*block*/) noexcept {
}

// The copy of 0x1A at the block's end stops the skip there.
[[gnu::always_inline]] inline const unsigned char* next_token_start(
    const bytewise_starts& /*starts*/, const unsigned char* /*block*/,
    const unsigned char* next) noexcept {
    return skip_delimiters(next);
}

// Nothing to take out: the next call skips from a later next.
[[gnu::always_inline]] inline const unsigned char* take_token_start(
    const bytewise_starts& starts, const unsigned char* block, const unsigned char* next) noexcept {
    return next_token_start(starts, block, next);
}

inline void settle_token_starts(bytewise_starts& /*starts*/, std::size_t /*at*/,
                                bool /*no_delimiter*/) noexcept {}

inline void drop_carried_token_start(bytewise_starts& /*starts*/) noexcept {}

}  // namespace numio::detail

#endif
