// SPDX-License-Identifier: MIT
// The token kernel of one processor family, against what the rules say of
// each token. This file is built once for each kernel that the processor
// runs, with that kernel's folder on the include path. A kernel that takes
// a token must give its end and its value: the value that the token table
// (token_rows.h) writes for each of its tokens, wherever the token lies,
// and the full conversion's for tokens that end anywhere in a kernel's
// window. It must take every token of the forms that all kernels share.
#include "kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "numio/conversion.h"
#include "numio/kernel/token.h"
#include "numio/token_starts.h"
#include "token_rows.h"

namespace {

using numio::detail::token_scan;
using token_table::token_row;

// An input block laid out as the input stream keeps it: a margin in front,
// where a token that began in the last block is carried, the block's bytes,
// the copy of 0x1A after them, and a margin behind. Every byte that is not
// given is a digit, so that a kernel that lets one into a token's value
// gives a wrong value.
class input_block {
  public:
    static constexpr std::size_t front_margin = numio::detail::front_margin;
    static constexpr std::size_t block_size = numio::detail::block_size;

    // The token is the carried bytes, continued by the block's; without
    // carried bytes it starts at byte at of the block.
    input_block(std::string_view carried, std::string_view bytes, std::size_t at = 0) {
        area_.fill('9');
        unsigned char* const start = area_.data() + front_margin;
        std::memcpy(start - carried.size(), carried.data(), carried.size());
        std::memcpy(start, bytes.data(), bytes.size());
        start[bytes.size()] = numio::detail::end_of_input_byte;
        token_ = start - carried.size() + at;
    }

    const unsigned char* token() const { return token_; }

  private:
    alignas(16) std::array<unsigned char, numio::detail::input_area_size> area_{};
    unsigned char* token_;
};

// Where a token lies: its bytes carried in front of the block, the block's
// bytes, and where in them it starts when nothing is carried.
struct placement {
    std::string carried;
    std::string bytes;
    std::size_t at;
};

std::string describe(const placement& p) {
    return "carried " + ::testing::PrintToString(p.carried) + ", block " +
           ::testing::PrintToString(p.bytes) + " from byte " + std::to_string(p.at);
}

std::string zeros(std::size_t count) { return std::string(count, '0'); }

// What every kernel takes, by the rule in numio/kernel/token.h.
bool every_kernel_takes(std::string_view token, bool converts, bool delimiter_follows) {
    if (!delimiter_follows || !converts) return false;
    std::string_view rest = token;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
    bool hexadecimal = false;
    if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
        hexadecimal = true;
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.size() > (hexadecimal ? 8U : 10U)) return false;
    for (const char c : rest) {
        const bool decimal = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!decimal && !(hexadecimal && letter)) return false;
    }
    return true;
}

// The kernel at the placed token, which by the rules is size bytes long,
// with a delimiter after it inside the block or not, and worth value, or
// does not convert. A kernel may decline any token, except one that every
// kernel takes; one that it takes must end where the rules end it, and be
// worth what it is worth.
void expect_scan(const placement& p, std::size_t size, bool delimiter_follows,
                 std::optional<std::int32_t> value) {
    const input_block block(p.carried, p.bytes, p.at);
    const token_scan got = numio::detail::scan_token(block.token());
    const std::string_view token(reinterpret_cast<const char*>(block.token()), size);
    if (got.end == nullptr) {
        EXPECT_FALSE(every_kernel_takes(token, value.has_value(), delimiter_follows))
            << "declined: " << describe(p);
        return;
    }
    EXPECT_EQ(got.end - block.token(), static_cast<std::ptrdiff_t>(size))
        << "where it ends: " << describe(p);
    EXPECT_TRUE(delimiter_follows) << "taken without a delimiter after it: " << describe(p);
    ASSERT_TRUE(value.has_value()) << "taken, but it does not convert: " << describe(p);
    EXPECT_EQ(got.value, *value) << describe(p);
}

// A placement whose token is found by the rules, held to the full
// conversion: its bytes, at most 32, and what ends them.
void expect_as_the_conversion(const placement& p) {
    const std::string text = p.carried + p.bytes.substr(p.at);
    std::size_t size = 0;
    while (size != text.size() && size != numio::detail::token_capacity &&
           numio::detail::is_token_byte(static_cast<unsigned char>(text[size])))
        ++size;
    const bool delimiter_follows =
        size != text.size() && numio::detail::is_delimiter(static_cast<unsigned char>(text[size]));
    const numio::detail::conversion converted =
        numio::detail::convert_token(reinterpret_cast<const unsigned char*>(text.data()), size);
    expect_scan(p, size, delimiter_follows,
                converted.ok ? std::optional<std::int32_t>(converted.value) : std::nullopt);
}

// Tokens whose digits end at every place of an eight- and a sixteen-byte
// window, in every form a kernel may take, each followed by every kind of
// byte: delimiters, 0x1A, a byte from 0x80 up, a letter, or nothing before
// the block's end; placed at the block's start, after delimiters, and at
// its end.
std::vector<placement> window_placements() {
    const std::string decimal =
        "2147483647"
        "0123456789";
    const std::string hexadecimal =
        "8aBcDeF1"
        "23456789aB";
    struct form {
        const char* prefix;
        bool hexadecimal;
    };
    // The last ones have punctuation where a prefix or a sign stands: no
    // kernel may take them.
    const form forms[] = {{"", false},  {"-", false}, {"+", false}, {"$", true},  {"-$", true},
                          {"+$", true}, {"x", true},  {"-x", true}, {"X", true},  {"-X", true},
                          {"#", true},  {"-#", true}, {"%", true},  {"&", false}, {"*", false},
                          {"=", false}, {"y", true},  {"+@", true}, {"$-", true}, {"x+", true}};
    const std::string after[] = {" ",    "\n", "\r", std::string(1, '\0'), "\t", "\x1A", "\x80",
                                 "\xFF", "a",  "."};
    std::vector<placement> placements;
    for (const form& f : forms) {
        for (std::size_t size = 1; size <= 17; ++size) {
            const std::string& digits = f.hexadecimal ? hexadecimal : decimal;
            // The same length again with leading zeros, so that long runs
            // convert too.
            const std::string runs[] = {digits.substr(0, size),
                                        zeros(size - 1) + (f.hexadecimal ? "F" : "7")};
            for (const std::string& run : runs) {
                const std::string token = f.prefix + run;
                for (const std::string& next : after) {
                    const std::string text = token + next;
                    placements.push_back({"", text + " 5 ", 0});
                    placements.push_back({"", " \r\n\t" + text, 4});
                    const std::string end = std::string(input_block::block_size - text.size(), ' ');
                    placements.push_back({"", end + text, end.size()});
                }
                placements.push_back({"", token, 0});
                placements.push_back({"", " \n" + token, 2});
            }
        }
    }
    return placements;
}

// The bytes that may end a token: each delimiter next to a class boundary,
// and 0x1A, which is none. What comes after them is a digit of either
// base, for a kernel that looks past the end.
const std::string followers[] = {std::string(1, '\0'), "\t", "\n", "\r", "\x1F", " ", "\x1A"};
const std::string after_followers[] = {"3 ", "F "};

// A token of the table wherever a block may hold it: at the block's start,
// after delimiters and at its end; carried in front of the block, cut after
// each of its bytes; each followed by every follower, or by nothing before
// the block's end. A token of 32 bytes also with more token bytes after
// it, and every token with a byte from 0x7F up before or after it.
void expect_placed(const token_row& row) {
    const std::string& token = row.token;
    const std::size_t size = token.size();
    const auto expect = [&](const placement& p, bool delimiter_follows) {
        expect_scan(p, size, delimiter_follows, row.value);
    };
    for (const std::string& follower : followers) {
        const bool delimiter = numio::detail::is_delimiter(static_cast<unsigned char>(follower[0]));
        // A kernel is called at a token's first byte or at 0x1A, never at a
        // delimiter.
        if (size == 0 && delimiter) continue;
        for (const std::string& rest : after_followers) {
            expect({"", token + follower + rest, 0}, delimiter);
            for (std::size_t cut = 1; cut <= size; ++cut)
                expect({token.substr(0, cut), token.substr(cut) + follower + rest, 0}, delimiter);
        }
        expect({"", " \r\n\t" + token + follower, 4}, delimiter);
        const std::string end(input_block::block_size - size - 1, ' ');
        expect({"", end + token + follower, end.size()}, delimiter);
    }
    // Up to the block's end, where the copy of 0x1A follows.
    expect({"", token, 0}, false);
    expect({"", " \n" + token, 2}, false);
    const std::string end(input_block::block_size - size, ' ');
    expect({"", end + token, end.size()}, false);
    for (std::size_t cut = 1; cut <= size; ++cut)
        expect({token.substr(0, cut), token.substr(cut), 0}, false);
    if (size == numio::detail::token_capacity) {
        // Cut there, with no delimiter after it.
        for (const char* const more : {"7 ", "00000007 "}) {
            expect({"", token + more, 0}, false);
            for (std::size_t cut = 1; cut <= size; ++cut)
                expect({token.substr(0, cut), token.substr(cut) + more, 0}, false);
        }
    }
    for (unsigned b = token_table::first_high_byte; b <= token_table::last_high_byte; ++b) {
        const std::string byte(1, static_cast<char>(b));
        for (const placement& p :
             {placement{"", token + byte + " 3 ", 0}, placement{"", byte + token + " 3 ", 0}}) {
            const input_block block(p.carried, p.bytes, p.at);
            EXPECT_EQ(numio::detail::scan_token(block.token()).end, nullptr)
                << "taken: " << describe(p);
        }
    }
}

TEST(token_kernel, TakesTokensThatEndAnywhereInItsWindow) {
    for (const placement& p : window_placements())
        expect_as_the_conversion(p);
}

TEST(token_kernel, TakesOrDeclinesEveryTokenOfTheTableWhereverItLies) {
    for (const token_row& row : token_table::token_rows) {
        SCOPED_TRACE(::testing::PrintToString(row.token));
        expect_placed(row);
    }
}

// The delimiters of 64 bytes at once, for the input path's token starts:
// every byte value in every one of the 64 places, among bytes of each
// class, and the lowest set bit of every single bit and of runs of them.
TEST(token_kernel, FindsTheDelimitersOfSixtyFourBytes) {
    alignas(16) std::array<unsigned char, 64> bytes{};
    for (const unsigned around : {0x37U, 0x20U, 0x1AU, 0xFFU}) {
        for (unsigned b = 0; b <= 0xFF; ++b) {
            for (std::size_t place = 0; place < bytes.size(); ++place) {
                bytes.fill(static_cast<unsigned char>(around));
                bytes[place] = static_cast<unsigned char>(b);
                // The rule itself, not the byte classes that the kernels
                // share: a delimiter is at most space, and not 0x1A.
                std::uint64_t expected = 0;
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    if (bytes[i] <= 0x20 && bytes[i] != 0x1A) expected |= std::uint64_t{1} << i;
                }
                ASSERT_EQ(numio::detail::delimiter_bits(bytes.data()), expected)
                    << "byte " << b << " at " << place << " among " << around;
            }
        }
    }
    for (std::size_t bit = 0; bit < 64; ++bit) {
        EXPECT_EQ(numio::detail::first_bit(std::uint64_t{1} << bit), bit);
        EXPECT_EQ(numio::detail::first_bit(~std::uint64_t{0} << bit), bit);
    }
}

// The token starts in this kernel's form (numio/token_starts.h), walked
// as the input path walks a block when the kernel takes every token: from
// the block's first byte, and from every byte where the byte-wise path may
// stop and settle them. Each start, looked at and then taken, is where the
// skip of delimiters from the last token's end stops; none is given only
// where the byte-wise path has to go on anyway, at a run that the block's
// end cuts. The blocks put runs and delimiters on each side of bytes 63
// and 64 and at the block's end, and 0x1A among them.
TEST(token_starts, EachIsWhereTheSkipOfDelimitersStops) {
    namespace detail = numio::detail;
    const auto spaces = [](std::size_t count) { return std::string(count, ' '); };
    std::string ones;
    for (int i = 0; i < 64; ++i)
        ones += "1 ";
    const std::string blocks[] = {
        ones,
        ones.substr(1) + "2",
        "7" + spaces(61) + "1234 5 " + spaces(52) + "12345",
        "7" + spaces(62) + "12 5",
        "7" + spaces(63) + "12 5",
        "7" + spaces(61) + "1 2 ",
        "7" + spaces(62) + "1 2 ",
        "7" + spaces(60) + zeros(67),
        spaces(63) + zeros(65),
        zeros(128),
        spaces(128),
        "1 \x1A 2 " + spaces(60) +
            "3\x1A"
            "4 5 ",
        "5 6\n",
        "",
    };
    for (const std::string& bytes : blocks) {
        const input_block block("", bytes);
        const unsigned char* const first = block.token();
        const unsigned char* const end = first + bytes.size();
        for (std::size_t from = 0; from <= bytes.size(); ++from) {
            SCOPED_TRACE("block " + ::testing::PrintToString(bytes) + " from byte " +
                         std::to_string(from));
            detail::token_starts starts{};
            detail::cut_token_starts(starts, first);
            const unsigned char* next = first + from;
            // At the block's end the input path drops what it knows.
            if (from == bytes.size()) {
                starts = detail::token_starts{};
            } else if (from != 0) {
                detail::settle_token_starts(starts, from, !detail::is_delimiter(*next));
            }
            for (;;) {
                const unsigned char* skipped = next;
                while (detail::is_delimiter(*skipped))
                    ++skipped;
                const unsigned char* const looked = detail::next_token_start(starts, first, next);
                const unsigned char* const taken = detail::take_token_start(starts, first, next);
                ASSERT_EQ(looked, taken);
                const unsigned char* run_end = skipped;
                while (run_end != end && !detail::is_delimiter(*run_end))
                    ++run_end;
                const bool ends_input =
                    std::find(skipped, run_end, detail::end_of_input_byte) != run_end;
                if (taken == nullptr) {
                    // Only a run that the block's end cuts, or the end itself.
                    ASSERT_EQ(run_end, end) << "no start at byte " << skipped - first;
                    break;
                }
                ASSERT_EQ(taken - first, skipped - first);
                // At the block's end, at a run that it cuts or at one with a
                // 0x1A, which the kernel declines, the byte-wise path goes on.
                if (run_end == end || ends_input) break;
                next = run_end;
            }
        }
    }
}

// A run of token bytes: every byte value in each place of the run's
// reach, after token bytes of both ends of their range.
TEST(token_kernel, CountsARunOfTokenBytes) {
    using numio::detail::token_run_limit;
    alignas(16) std::array<unsigned char, 2 * token_run_limit> bytes{};
    for (const unsigned around : {0x21U, 0xFFU}) {
        for (unsigned b = 0; b <= 0xFF; ++b) {
            for (std::size_t place = 0; place <= token_run_limit; ++place) {
                bytes.fill(static_cast<unsigned char>(around));
                bytes[place] = static_cast<unsigned char>(b);
                // A token byte is above space.
                const std::size_t expected =
                    bytes[place] > 0x20 || place == token_run_limit ? token_run_limit : place;
                ASSERT_EQ(numio::detail::token_run(bytes.data()), expected)
                    << "byte " << b << " at " << place << " among " << around;
            }
        }
    }
}

}  // namespace
