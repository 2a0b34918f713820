// Standard input: 128-byte blocks, the end of input, read_integer, skip_line.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Per byte value: whether it is a delimiter, and for the vector path the
// length of a sign and all ones for a minus. One table, so that each costs
// one load from one place.
struct byte_classes {
    std::array<bool, 256> delimiter;
#if defined(__SSE2__)
    std::array<unsigned char, 256> sign;
    std::array<std::int64_t, 256> minus;
#endif
};
constexpr byte_classes classes = [] {
    byte_classes table{};
    for (unsigned b = 0; b <= 0x20; ++b)
        table.delimiter[b] = b != end_of_input_byte;
#if defined(__SSE2__)
    table.sign['+'] = 1;
    table.sign['-'] = 1;
    table.minus['-'] = -1;
#endif
    return table;
}();
constexpr bool is_delimiter(unsigned char b) noexcept { return classes.delimiter[b]; }

// The block sits between two margins. In front: a token that runs past the
// end of a block is moved there, so that the next block continues it in
// place, and a word read back from a token's last digit may start before
// that. Behind: a copy of the end-of-input byte right after the last byte
// delivered, which ends every scan at the end of the block without a bounds
// test, and room for reading whole words past it.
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

// ---- plain tokens, sixteen bytes at a time ---------------------------------
//
// Almost every token is a short run of digits that lies whole in the block.
// Those are found, checked and converted over sixteen bytes at once, in the
// vector unit that every x86-64 processor has; every other token, and every
// token on other processors, takes the byte-wise path and convert_token,
// which hold the full rules.

struct fast_token {
    const unsigned char* after;  // nullptr: not a token this path takes
    std::int32_t value;
    // For a decimal token, taken or not: past its sign and digits.
    const unsigned char* run_end;
};
constexpr fast_token not_taken{nullptr, 0, nullptr};

#if defined(__SSE2__)

__m128i load_sixteen(const unsigned char* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bit i set when byte i is in first to first + count - 1. Moved down by
// first and 128, those bytes are the smallest signed ones: one comparison.
unsigned bytes_in_range(__m128i bytes, unsigned char first, unsigned char count) noexcept {
    const __m128i moved = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(first + 0x80)));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + count)))));
}

unsigned decimal_digits(__m128i bytes) noexcept { return bytes_in_range(bytes, '0', 10); }

unsigned hexadecimal_digits(__m128i bytes) noexcept {
    const __m128i lower_case = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    return decimal_digits(bytes) | bytes_in_range(lower_case, 'a', 6);
}

// Digit values, right-aligned in sixteen bytes with zeros in front: their
// number. Neighbours are combined pairwise, then the pairs, then the quads.
std::uint64_t combine_sixteen_digits(__m128i v) noexcept {
    // A pair a + 256 b times 1 + 2560 is a + 256 (10 a + b) modulo 2^16.
    // The factor is hidden from the optimiser, which would otherwise trade
    // the one multiplication for four shifts and additions.
    __m128i factor = _mm_set1_epi16(1 + 2560);
    __asm__("" : "+x"(factor));
    const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(v, factor), 8);
    const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(quads, quads), _mm_set1_epi32(10000 | 1 << 16));
    const auto halves = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    return (halves & 0xFFFF'FFFFU) * 100'000'000U + (halves >> 32U);
}

// From byte n on: sixteen bytes that, taken from sixteen others with
// saturation, turn the last n into digit values and clear the rest.
constexpr std::array<unsigned char, 32> digit_offsets = [] {
    std::array<unsigned char, 32> table{};
    for (std::size_t i = 0; i < 32; ++i)
        table[i] = i < 16 ? 0xFF : '0';
    return table;
}();

// The token at p, whose first byte is first, when it is an optional sign and
// 1 to 16 decimal digits, is followed by a delimiter, and fits in 32 bits.
// A delimiter cannot be the sentinel, so the token lies whole in the block
// and leaves the input open. Where it ends comes from p alone, with the sign
// counted with the digits, so that the next read can start while this one's
// digits are still being combined.
[[gnu::always_inline]] inline fast_token take_plain_decimal(const unsigned char* p,
                                                            unsigned char first) noexcept {
    const std::int64_t minus = classes.minus[first];
    const unsigned sign = classes.sign[first];
    // At most sixteen: the complement has its upper bits set.
    const auto size =
        static_cast<unsigned>(__builtin_ctz(~(decimal_digits(load_sixteen(p)) | sign)));
    const unsigned char* const after = p + size;
    // Sixteen digits still convert exactly, and a longer run is not followed
    // by a delimiter; a sign alone has no digits.
    if (!is_delimiter(*after) || size <= sign) return {nullptr, 0, after};
    // The sixteen bytes that end with the last digit, cut to the digits.
    const __m128i tail =
        _mm_subs_epu8(load_sixteen(after - 16), load_sixteen(digit_offsets.data() + (size - sign)));
    // Below 10^16: one less for a minus is at most the largest value.
    const auto magnitude = static_cast<std::int64_t>(combine_sixteen_digits(tail));
    if (magnitude + minus > 0x7FFF'FFFF) return {nullptr, 0, after};
    return {after, static_cast<std::int32_t>((magnitude ^ minus) - minus), after};
}

// Eight hexadecimal digit values, the most significant in the lowest byte:
// their number, combined pairwise as above.
constexpr std::uint32_t combine_eight_nibbles(std::uint64_t v) noexcept {
    v = (v * (1 + (16U << 8U))) >> 8U & 0x00FF'00FF'00FF'00FFU;
    v = (v * (1 + (256U << 16U))) >> 16U & 0x0000'FFFF'0000'FFFFU;
    return static_cast<std::uint32_t>((v * (1 + (std::uint64_t{65536} << 32U))) >> 32U);
}

// The token at p when it is an optional sign, "$", "x" or "X", and 1 to 8
// hexadecimal digits, and ends at a delimiter or 0x1A inside the block.
[[gnu::always_inline]] inline fast_token take_plain_hexadecimal(const unsigned char* p) noexcept {
    const bool negative = *p == '-';
    const unsigned char* const prefix = p + (negative || *p == '+');
    if (*prefix != '$' && *prefix != 'x' && *prefix != 'X') return not_taken;
    const unsigned char* const digits = prefix + 1;
    const auto size =
        static_cast<std::size_t>(std::countr_zero(~hexadecimal_digits(load_sixteen(digits))));
    const unsigned char* const after = digits + size;
    if (size - 1 >= 8 || is_token_byte(*after) || after == in.end) return not_taken;
    std::uint64_t word = 0;
    std::memcpy(&word, digits, sizeof word);
    // "0" to "9" carry their value in the low nibble, letters theirs less 9.
    constexpr std::uint64_t each_byte = 0x0101'0101'0101'0101U;
    const std::uint64_t values = (word & 0x0F * each_byte) + (word >> 6U & each_byte) * 9;
    return {after, detail::apply_sign(combine_eight_nibbles(values << (64 - 8 * size)), negative),
            nullptr};
}

// Past the token bytes from p on, sixteen at a time; the sentinel ends the
// scan at the end of the block, and the margin behind it covers the reads.
const unsigned char* token_end(const unsigned char* p) noexcept {
    for (;; p += 16) {
        const __m128i bytes = load_sixteen(p);
        const __m128i space = _mm_set1_epi8(0x20);
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes)));
        if (ends != 0) return p + std::countr_zero(ends);
    }
}

#else

constexpr fast_token take_plain_decimal(const unsigned char*, unsigned char) noexcept {
    return not_taken;
}
constexpr fast_token take_plain_hexadecimal(const unsigned char*) noexcept { return not_taken; }

// Past the token bytes from p on; the sentinel ends the scan at the end of
// the block.
const unsigned char* token_end(const unsigned char* p) noexcept {
    while (is_token_byte(*p))
        ++p;
    return p;
}

#endif

// ---- every other token ------------------------------------------------------

std::int32_t convert(const unsigned char* token, std::size_t size) noexcept {
    const detail::conversion result = detail::convert_token(token, size);
    if (!result.ok) detail::record(invalid_integer);
    return result.value;
}

std::size_t token_bytes(const unsigned char* p, std::size_t limit) noexcept {
    std::size_t size = 0;
    while (size < limit && is_token_byte(p[size]))
        ++size;
    return size;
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
        if (const fast_token t = take_plain_decimal(token, *token); t.after != nullptr) {
            end_token_at(t.after);
            return t.value;
        }
        if (const fast_token t = take_plain_hexadecimal(token); t.after != nullptr) {
            end_token_at(t.after);
            return t.value;
        }
        const std::size_t room = token_capacity - size;
        const auto count = static_cast<std::size_t>(in.end - block());
        const std::size_t taken = token_bytes(block(), count < room ? count : room);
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

// read_integer once its delimiter scan stopped at p without a plain decimal
// token, the sign and digits from p running to run_end: the end of the
// block, the end-of-input byte, or a token of any other form or place.
[[gnu::noinline]] std::int32_t read_integer_slowly(const unsigned char* p,
                                                   const unsigned char* run_end) noexcept {
    // Digits cut by the block's end, the usual reason to be here, go on at
    // once: such a token has no other form.
    if (run_end == in.end && p != in.end)
        return take_continued_token(p, static_cast<std::size_t>(run_end - p));
    if (p == in.end) {
        do {
            in.next = in.end;
            if (!have_byte()) return 0;
            p = in.next;
            while (is_delimiter(*p))
                ++p;
        } while (p == in.end);
        if (const fast_token t = take_plain_decimal(p, *p); t.after != nullptr) {
            end_token_at(t.after);
            return t.value;
        }
    }
    if (*p == end_of_input_byte) {
        // Left unconsumed, so nothing after it is ever read.
        in.next = p;
        in.ended = true;
        return 0;
    }
    if (const fast_token t = take_plain_hexadecimal(p); t.after != nullptr) {
        end_token_at(t.after);
        return t.value;
    }
    const unsigned char* const end = token_end(p);
    const auto size = static_cast<std::size_t>(end - p);
    if (end == in.end && size < token_capacity) return take_continued_token(p, size);
    if (size < token_capacity) {
        end_token_at(end);
        return convert(p, size);
    }
    // Full without a further fetch: what follows stays in the input.
    in.next = p + token_capacity;
    return convert(p, token_capacity);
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
    // The common case stays short: a few delimiters, then a plain decimal
    // token inside the block. The sentinel stops the scan at the block's end.
    // Branches, not arithmetic: predicted, they keep the loads of the
    // delimiters off the chain from one token's end to the next one's.
    const unsigned char* p = in.next;
    unsigned char first = *p;
    while (is_delimiter(first))
        first = *++p;
    const fast_token t = take_plain_decimal(p, first);
    if (t.after != nullptr) {
        // Followed by a delimiter: the input has not ended.
        in.next = t.after;
        return t.value;
    }
    return read_integer_slowly(p, t.run_end);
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
