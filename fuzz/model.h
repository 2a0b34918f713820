// SPDX-License-Identifier: MIT
// Models of token conversion and of the input path, written from the rules
// and not from numio's code: the fuzz targets hold numio against them. They
// favour being obviously right over being fast.
#ifndef NUMIO_FUZZ_MODEL_H
#define NUMIO_FUZZ_MODEL_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {

// Signed 64 bits, which every compiler has on every processor: the digits'
// growth stops at a ceiling far below its limit (see convert).
using wide = std::int64_t;

inline int digit_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of a token, or nothing when it does not convert.
inline std::optional<std::int32_t> convert(std::string_view token) {
    constexpr wide two_to_31 = wide{1} << 31;
    constexpr wide two_to_32 = wide{1} << 32;
    // Far above every limit; growth stops there so that any length stays exact
    // enough to judge the range. A step from below it, times 16 plus 15,
    // stays below 2^45.
    constexpr wide ceiling = wide{1} << 40;

    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    int base = 10;
    for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
        if (token.starts_with(prefix)) {
            base = 16;
            token.remove_prefix(prefix.size());
            break;
        }
    }
    if (token.empty()) return std::nullopt;

    wide magnitude = 0;
    for (const char c : token) {
        const int digit = digit_value(static_cast<unsigned char>(c));
        if (digit < 0 || digit >= base) return std::nullopt;
        if (magnitude < ceiling) magnitude = magnitude * base + digit;
    }

    wide value = 0;
    if (base == 10) {
        value = negative ? -magnitude : magnitude;
        if (value < -two_to_31 || value >= two_to_31) return std::nullopt;
    } else {
        if (magnitude >= two_to_32) return std::nullopt;
        // The 32 bits as two's complement, then negated modulo 2^32: only the
        // negation of -2^31 leaves the range, and it wraps onto itself.
        value = magnitude >= two_to_31 ? magnitude - two_to_32 : magnitude;
        if (negative) value = -value;
        if (value == two_to_31) value = -two_to_31;
    }
    return static_cast<std::int32_t>(value);
}

// The whole input laid out at once: bytes, and the failures that the
// platform will give, each at the byte position where it comes.
struct item {
    bool failure;        // a failed open or request instead of a byte
    unsigned char byte;  // when !failure
    int code;            // when failure: what it records
    int request;         // the platform request that delivers it; -1: none
};

class input {
  public:
    // end_request: the request that answers with the end of data once every
    // item has been taken.
    input(std::vector<item> items, int end_request)
        : items_(std::move(items)), end_request_(end_request) {}

    // io_result as the rules keep it; a test clears it as it clears io_result.
    std::int32_t pending() const { return pending_; }
    void clear_pending() { pending_ = 0; }

    bool ended() const { return ended_; }

    // Requests the platform must have seen so far: every one up to the last
    // whose answer was needed, and each that asked again after the end of
    // data, which only a start again may do.
    int requests() const { return last_request_ + 1 + requests_after_end_; }
    int requests_after_end() const { return requests_after_end_; }

    // A start again: nothing has ended and nothing is pending, and the
    // bytes that the platform has delivered and no operation has taken
    // are gone; the next byte comes from the next request.
    void start() {
        pending_ = 0;
        ended_ = false;
        while (position_ < items_.size() && items_[position_].request >= 0 &&
               items_[position_].request <= last_request_)
            ++position_;
    }

    // Sets valid to false when the token did not convert.
    std::int32_t read_integer(bool& valid) {
        valid = true;
        std::optional<unsigned char> byte;
        do {
            byte = fetch();
            if (!byte) return 0;
        } while (is_delimiter(*byte));
        std::string token(1, static_cast<char>(*byte));
        while (token.size() < 32) {
            byte = fetch();
            if (!byte) break;
            if (is_delimiter(*byte)) {
                --position_;  // the next operation sees the delimiter first
                break;
            }
            token += static_cast<char>(*byte);
        }
        const std::optional<std::int32_t> value = convert(token);
        if (!value) {
            pending_ = 106;
            valid = false;
            return 0;
        }
        return *value;
    }

    // Whether a token follows the delimiters, which are taken; its first
    // byte stays for the next read.
    bool token_ahead() {
        for (;;) {
            const std::optional<unsigned char> byte = fetch();
            if (!byte) return false;
            if (!is_delimiter(*byte)) {
                --position_;
                return true;
            }
        }
    }

    void skip_line() {
        for (;;) {
            const std::optional<unsigned char> byte = fetch();
            if (!byte || *byte == '\n') return;
        }
    }

  private:
    static bool is_delimiter(unsigned char byte) { return byte <= 32 && byte != 26; }

    void needs(int request) {
        if (request > last_request_) last_request_ = request;
    }

    std::optional<unsigned char> fetch() {
        if (ended_) return std::nullopt;
        if (position_ == items_.size()) {
            if (end_given_) {
                ++requests_after_end_;
            } else {
                needs(end_request_);
                end_given_ = true;
            }
            ended_ = true;
            return std::nullopt;
        }
        const item& next = items_[position_];
        needs(next.request);
        if (next.failure) {
            // Ends this fetch only; the next one goes on after it.
            pending_ = next.code;
            ++position_;
            return std::nullopt;
        }
        if (next.byte == 26) {
            // Stays where it is: nothing after it is ever taken.
            ended_ = true;
            return std::nullopt;
        }
        ++position_;
        return next.byte;
    }

    std::vector<item> items_;
    int end_request_;
    std::int32_t pending_ = 0;
    std::size_t position_ = 0;
    bool ended_ = false;
    int last_request_ = -1;
    bool end_given_ = false;  // the end of data has been answered once
    int requests_after_end_ = 0;
};

}  // namespace model

#endif
