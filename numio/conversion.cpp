// SPDX-License-Identifier: MIT
#include "numio/conversion.h"

namespace numio::detail {
namespace {

// Parses a token in one pass: convert_token takes off the sign and picks the base from the prefix,
// a digit loop builds an unsigned magnitude, and apply_sign turns that into the result. Each
// rejection returns this constant, which keeps value at 0 when ok is false.
constexpr conversion failed{false, 0};

conversion convert_hexadecimal(const unsigned char* p, const unsigned char* end,
                               bool negative) noexcept {
    // A prefix without digits, such as "$" or "-0x", ends here.
    if (p == end) return failed;
    std::uint32_t bits = 0;
    for (; p != end; ++p) {
        const std::uint8_t digit = hexadecimal_digit_values[*p];
        // Leading zeros keep bits at 0, so only significant digits can overflow.
        if (digit == not_a_digit || bits > 0x0FFF'FFFFU) return failed;
        // The top four bits are clear here, so the shift loses nothing: 0x0FFFFFFF and a digit F
        // make 0xFFFFFFFF.
        bits = bits << 4U | digit;
    }
    return {true, apply_sign(bits, negative)};
}

conversion convert_decimal(const unsigned char* p, const unsigned char* end,
                           bool negative) noexcept {
    constexpr std::uint64_t largest_magnitude = 2'147'483'648U;
    if (p == end) return failed;
    std::uint64_t magnitude = 0;
    for (; p != end; ++p) {
        // A byte below '0' wraps to a huge unsigned value, so one comparison rejects both sides.
        const unsigned digit = static_cast<unsigned>(*p) - '0';
        if (digit > 9) return failed;
        magnitude = magnitude * 10 + digit;
        // Checked after every digit, so the next step cannot overflow either.
        if (magnitude > largest_magnitude) return failed;
    }
    // 2^31 fits only with a minus sign.
    if (!negative && magnitude == largest_magnitude) return failed;
    return {true, apply_sign(static_cast<std::uint32_t>(magnitude), negative)};
}

}  // namespace

conversion convert_token(const unsigned char* token, std::size_t size) noexcept {
    const unsigned char* p = token;
    const unsigned char* const end = token + size;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p != end && (*p == '$' || *p == 'x' || *p == 'X')) {
        return convert_hexadecimal(p + 1, end, negative);
    }
    // The length test keeps p[1] inside the token; a lone "0" goes on as decimal.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        return convert_hexadecimal(p + 2, end, negative);
    }
    return convert_decimal(p, end, negative);
}

}  // namespace numio::detail
