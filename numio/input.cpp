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
// A table, so that the delimiter scan costs one test per byte.
constexpr std::array<bool, 256> delimiters = [] {
    std::array<bool, 256> table{};
    for (unsigned b = 0; b <= 0x20; ++b)
        table[b] = b != end_of_input_byte;
    return table;
}();
constexpr bool is_delimiter(unsigned char b) noexcept { return delimiters[b]; }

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
    if (in.next == in.end) {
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
    }
    if (*in.next == end_of_input_byte) {
        // Left unconsumed, so nothing after it is ever read.
        in.ended = true;
        return false;
    }
    return true;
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
};
constexpr fast_token not_taken{nullptr, 0};

// Negation modulo 2^32 without a branch: negative is 0 or 1.
constexpr std::int32_t apply_sign(std::uint32_t magnitude, unsigned negative) noexcept {
    return static_cast<std::int32_t>((magnitude ^ (0U - negative)) + negative);
}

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
    const __m128i pairs =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10)),
                      _mm_srli_epi16(v, 8));
    const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(quads, quads), _mm_set1_epi32(10000 | 1 << 16));
    const auto halves = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    return (halves & 0xFFFF'FFFFU) * 100'000'000U + (halves >> 32U);
}

// From byte n on: sixteen bytes that keep the last n bytes of sixteen.
constexpr std::array<unsigned char, 32> last_bytes = [] {
    std::array<unsigned char, 32> table{};
    for (std::size_t i = 16; i < 32; ++i)
        table[i] = 0xFF;
    return table;
}();

// The token at p, whose first byte is first, when it is an optional sign and
// 1 to 10 decimal digits, ends at a delimiter or 0x1A inside the block, and
// fits in 32 bits. Where it ends comes from p alone, with the sign counted
// with the digits, so that the next read can start while this one's digits
// are still being combined.
[[gnu::always_inline]] inline fast_token take_plain_decimal(const unsigned char* p,
                                                            unsigned char first) noexcept {
    const unsigned negative = first == '-';
    const unsigned sign = negative | (first == '+');
    const auto size =
        static_cast<std::size_t>(std::countr_zero(~(decimal_digits(load_sixteen(p)) | sign)));
    const unsigned char* const after = p + size;
    const std::size_t digits = size - sign;
    // More than ten digits can only be leading zeros or out of range.
    if (digits - 1 >= 10 || is_token_byte(*after) || after == in.end) return not_taken;
    // The sixteen bytes that end with the last digit, cut to the digits.
    const __m128i tail = _mm_and_si128(_mm_sub_epi8(load_sixteen(after - 16), _mm_set1_epi8('0')),
                                       load_sixteen(last_bytes.data() + digits));
    const std::uint64_t magnitude = combine_sixteen_digits(tail);
    if (magnitude > 0x7FFF'FFFFU + negative) return not_taken;
    return {after, apply_sign(static_cast<std::uint32_t>(magnitude), negative)};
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
fast_token take_plain_hexadecimal(const unsigned char* p) noexcept {
    const unsigned negative = *p == '-';
    const unsigned char* const prefix = p + (negative | (*p == '+'));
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
    return {after, apply_sign(combine_eight_nibbles(values << (64 - 8 * size)), negative)};
}

#else

constexpr fast_token take_plain_decimal(const unsigned char*, unsigned char) noexcept {
    return not_taken;
}
constexpr fast_token take_plain_hexadecimal(const unsigned char*) noexcept { return not_taken; }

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
    while (have_byte()) {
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
// token: the end of the block, the end-of-input byte, or a token of any other
// form or place.
[[gnu::noinline]] std::int32_t read_integer_slowly(const unsigned char* p) noexcept {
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
    // The sentinel ends this scan at the end of the block.
    const unsigned char* end = p;
    while (is_token_byte(*end))
        ++end;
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
    const unsigned char* p = in.next;
    unsigned char first = *p;
    while (is_delimiter(first))
        first = *++p;
    if (const fast_token t = take_plain_decimal(p, first); t.after != nullptr) {
        end_token_at(t.after);
        return t.value;
    }
    return read_integer_slowly(p);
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
