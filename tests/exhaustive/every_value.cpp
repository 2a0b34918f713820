// SPDX-License-Identifier: MIT
// Every 32-bit value, or a slice of them, as tokens: every int32 value in
// decimal, unsigned and after "+" (0 to 2^31 - 1) and after "-" (0 to
// 2^31), and a slice of the larger magnitudes, which do not convert; every
// 32-bit pattern in hexadecimal after "$" and after "-$", the digits of
// either case; and every fourth value with one of the other prefixes or
// leading zeros, in turn. Each token, followed by a delimiter, goes
// through the conversion and through every token kernel that the processor
// runs (kernels.h, made by CMakeLists.txt), packed many to a block laid out
// as the input stream keeps it; every eighth block goes through
// read_integer over the scripted platform too. What each token must give
// is what std::from_chars reads from its digits, with the sign and the
// negation modulo 2^32 applied here. write_integer's text for each value is
// held to std::to_chars.
//
//   numio_exhaustive [all | VALUES] [PARTS]
//
// VALUES: how many values a slice takes, in runs of 256 spread over the
// range, with both ends, every power of two and of ten and their
// neighbours; "all" (the default) takes every value in order. PARTS, for a
// look at one of them: the words conversion, kernel, read and write that
// are to run (all of them by default). The work is shared among processes,
// one for each processor that this process may run on: numio keeps one
// input and one output a process, and so does the scripted platform.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fake_os.h"
#include "fake_run.h"
#include "kernels.h"
#include "numio/conversion.h"
#include "numio/internal.h"
#include "numio/kernel/token.h"
#include "numio/numio.h"

namespace {

using numio::detail::block_size;

constexpr std::uint64_t all_values = std::uint64_t{1} << 32;
constexpr std::uint64_t chunk_values = std::uint64_t{1} << 16;
constexpr int failures_shown = 20;

int failures = 0;

// The parts of numio that a run holds to the values.
struct parts_checked {
    bool conversion = true;
    bool kernel = true;
    bool read = true;
    bool write = true;
};
parts_checked parts;

void show_failure(const char* part, std::string_view token, std::optional<std::int32_t> expected,
                  const std::string& got) {
    if (++failures > failures_shown) return;
    std::string shown;
    for (const char c : token) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 0x20 && b < 0x7F) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            shown += escaped;
        }
    }
    std::fprintf(stderr, "FAIL %s \"%s\": expected %s, got %s\n", part, shown.c_str(),
                 expected ? std::to_string(*expected).c_str() : "no value", got.c_str());
}

// The value that a token's digits stand for, by std::from_chars.
std::uint32_t digits_value(std::string_view digits, int base) {
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        std::fprintf(stderr, "std::from_chars does not read \"%.*s\"\n",
                     static_cast<int>(digits.size()), digits.data());
        std::exit(2);
    }
    return value;
}

// Decimal digits with a sign: the value must fit in int32.
std::optional<std::int32_t> decimal_value(std::uint32_t magnitude, bool negative) {
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Hexadecimal digits: two's complement, and "-" negates modulo 2^32.
std::int32_t hexadecimal_value(std::uint32_t bits, bool negative) {
    return static_cast<std::int32_t>(negative ? 0U - bits : bits);
}

// Tokens packed into a block laid out as the input stream keeps it, a
// delimiter after each; once full, every token goes through the conversion
// and every kernel where it lies, and every read_every-th block, delivered
// by one request, through read_integer (with the build's kernel): the
// input path costs more a token than the kernels and the conversion
// together, and the unit tests hold it to every placement.
constexpr unsigned read_every = 8;

class block_of_tokens {
  public:
    block_of_tokens() { area_.fill('7'); }

    // must_take: a form that every kernel takes when it converts (an
    // optional sign, then 1 to 10 decimal digits, or "$", "x" or "X" and 1
    // to 8 hexadecimal digits); a kernel may decline the others.
    // The prefix and the digits come from arrays of at least 8 and 16
    // bytes, copied whole: what lands past the token, at most into the
    // block's back margin, the next token overwrites. Two stores a token.
    void add(std::string_view prefix, std::string_view digits, std::optional<std::int32_t> expected,
             bool must_take) {
        const std::size_t size = prefix.size() + digits.size();
        if (used_ + size + 1 > block_size) check();
        std::memcpy(block() + used_, prefix.data(), 8);
        std::memcpy(block() + used_ + prefix.size(), digits.data(), 16);
        tokens_[count_++] = {static_cast<std::uint8_t>(used_), static_cast<std::uint8_t>(size),
                             must_take, expected};
        used_ += size;
        // The delimiters next to the class boundaries, in turn.
        static constexpr unsigned char delimiters[] = {' ', '\n', '\r', '\t', 0, 0x1F, 0x0B, 0x19};
        block()[used_++] = delimiters[count_ % sizeof delimiters];
    }

    void check() {
        if (count_ == 0) return;
        // What the input stream puts after the bytes delivered.
        block()[used_] = numio::detail::end_of_input_byte;
        const bool read = parts.read && ++blocks_ % read_every == 0;
        if (read)
            fake::os().reads.push_back(
                {std::string(reinterpret_cast<const char*>(block()), used_)});
        for (std::size_t i = 0; i < count_; ++i) {
            const placed& t = tokens_[i];
            const unsigned char* const token = block() + t.at;
            if (parts.conversion) check_conversion(t, token);
            if (parts.kernel) {
                for (const exhaustive::kernel& k : exhaustive::kernels)
                    check_kernel(k.name, t, token, k.scan(token));
            }
            if (read) check_read(t, token);
        }
        used_ = 0;
        count_ = 0;
    }

  private:
    struct placed {
        std::uint8_t at;
        std::uint8_t size;
        bool must_take;
        std::optional<std::int32_t> expected;
    };

    static std::string_view text_of(const placed& t, const unsigned char* token) {
        return {reinterpret_cast<const char*>(token), t.size};
    }

    static void check_conversion(const placed& t, const unsigned char* token) {
        const numio::detail::conversion converted = numio::detail::convert_token(token, t.size);
        if (converted.ok != t.expected.has_value() ||
            (converted.ok && converted.value != *t.expected)) {
            show_failure("conversion", text_of(t, token), t.expected,
                         converted.ok ? std::to_string(converted.value) : "no value");
        }
    }

    // No kernel takes a token that does not convert.
    static void check_kernel(const char* kernel, const placed& t, const unsigned char* token,
                             const numio::detail::token_scan& scan) {
        if (scan.end == nullptr) {
            if (t.expected && t.must_take)
                show_failure(kernel, text_of(t, token), t.expected, "declined");
        } else if (!t.expected || scan.end != token + t.size || scan.value != *t.expected) {
            show_failure(kernel, text_of(t, token), t.expected,
                         std::to_string(scan.value) + " ending after " +
                             std::to_string(scan.end - token) + " bytes");
        }
    }

    static void check_read(const placed& t, const unsigned char* token) {
        const std::int32_t read = numio::read_integer();
        const std::int32_t code = pending_code();
        if (t.expected ? code != 0 || read != *t.expected : code != numio::invalid_integer) {
            show_failure("read_integer", text_of(t, token), t.expected,
                         std::to_string(read) + " with io_result " + std::to_string(code));
        }
        set_pending_code(0);
    }

    unsigned char* block() { return area_.data() + numio::detail::front_margin; }

    alignas(16) std::array<unsigned char, numio::detail::input_area_size> area_{};
    std::array<placed, block_size / 2> tokens_{};
    std::size_t used_ = 0;
    std::size_t count_ = 0;
    unsigned blocks_ = 0;
};

// The digits of a value in one base and case, counted up by one, so that
// consecutive values cost no conversion to text each. They end at byte 16
// of the array, so that sixteen bytes can be read from the first on.
class digit_counter {
  public:
    digit_counter(int base, bool upper) : base_(base), upper_(upper) {}

    void set(std::uint32_t value) {
        char text[16];
        const char* const end = std::to_chars(text, text + sizeof text, value, base_).ptr;
        const auto size = static_cast<std::size_t>(end - text);
        first_ = digits_end - size;
        for (std::size_t i = 0; i < size; ++i)
            digits_[first_ + i] =
                upper_ && text[i] >= 'a' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    }

    void next() {
        const char last = base_ == 10 ? '9' : upper_ ? 'F' : 'f';
        for (std::size_t i = digits_end; i-- > first_;) {
            if (digits_[i] != last) {
                digits_[i] = digits_[i] == '9' && base_ == 16 ? (upper_ ? 'A' : 'a')
                                                              : static_cast<char>(digits_[i] + 1);
                return;
            }
            digits_[i] = '0';
        }
        digits_[--first_] = '1';
    }

    std::string_view view() const { return {digits_.data() + first_, digits_end - first_}; }

  private:
    static constexpr std::size_t digits_end = 16;
    int base_;
    bool upper_;
    std::array<char, 2 * digits_end> digits_{};
    std::size_t first_ = digits_end;
};

// The other prefixes and leading zeros, one every fourth value, in turn;
// the negative decimal form for values beyond the negative range.
struct other_form {
    std::array<char, 8> prefix_bytes;
    std::string_view prefix() const { return prefix_bytes.data(); }
    bool hexadecimal;
    bool negative;
    bool must_take;
};
constexpr other_form other_forms[] = {
    {"x", true, false, true},     {"X", true, false, true},      {"0x", true, false, false},
    {"0X", true, false, false},   {"-x", true, true, true},      {"+X", true, false, true},
    {"-0x", true, true, false},   {"+0X", true, false, false},   {"0", false, false, false},
    {"-000", false, true, false}, {"+00", false, false, false},  {"$0", true, false, false},
    {"-$00", true, true, false},  {"0x000", true, false, false},
};
constexpr std::uint32_t other_form_every = 4;
constexpr std::uint32_t beyond_range_every = 8;

[[noreturn]] void digits_wrong(std::uint32_t u) {
    std::fprintf(stderr, "the digits made for %u are wrong\n", u);
    std::exit(2);
}

// Every token of a run of consecutive values, and each one's line from
// write_integer.
class value_check {
  public:
    // The first value of a run; value() checks it, and next() moves on.
    void start(std::uint32_t u) {
        u_ = u;
        decimal_.set(u);
        lower_.set(u);
        upper_.set(u);
    }

    void next() {
        ++u_;
        decimal_.next();
        lower_.next();
        upper_.next();
    }

    void value() {
        const std::uint32_t u = u_;
        const std::string_view d = decimal_.view();
        const std::string_view h = lower_.view();
        const std::string_view hu = upper_.view();
        const std::uint32_t bits = digits_value(hu, 16);
        // The lower case counts as the upper does: seen at every carry out
        // of the last two digits.
        if (bits != u || ((u & 0xFF) == 0 && digits_value(h, 16) != u)) digits_wrong(u);

        static constexpr char none[8] = "";
        static constexpr char plus[8] = "+";
        static constexpr char minus[8] = "-";
        static constexpr char dollar[8] = "$";
        static constexpr char minus_dollar[8] = "-$";
        // Every int32 value in decimal: unsigned and with "+" up to 2^31 - 1,
        // with "-" up to 2^31; beyond, where none converts, a slice.
        if (u <= 0x8000'0000U || u % beyond_range_every == 0) {
            const std::uint32_t magnitude = digits_value(d, 10);
            if (magnitude != u) digits_wrong(u);
            blocks_[0].add(none, d, decimal_value(magnitude, false), true);
            blocks_[1].add(plus, d, decimal_value(magnitude, false), true);
            blocks_[2].add(minus, d, decimal_value(magnitude, true), true);
        }
        blocks_[3].add(dollar, hu, hexadecimal_value(bits, false), true);
        blocks_[4].add(minus_dollar, h, hexadecimal_value(bits, true), true);
        if (u % other_form_every == 0) {
            const other_form& form = other_forms[(u / other_form_every) % std::size(other_forms)];
            if (form.hexadecimal) {
                blocks_[5].add(form.prefix(), (u / 7) % 2 == 0 ? h : hu,
                               hexadecimal_value(bits, form.negative), form.must_take);
            } else {
                blocks_[5].add(form.prefix(), d, decimal_value(digits_value(d, 10), form.negative),
                               form.must_take);
            }
        }

        if (!parts.write) return;
        const auto v = static_cast<std::int32_t>(u);
        numio::write_integer(v);
        numio::end_line();
        char line[16];
        char* const end = std::to_chars(line, line + sizeof line, v).ptr;
        expected_lines_.append(line, end);
        expected_lines_ += "\r\n";
    }

    // The end of a run of values: the tokens of the last block, and what
    // write_integer wrote, out now.
    void check() {
        for (block_of_tokens& tokens : blocks_)
            tokens.check();
        // What the scripted platform notes of every request, for the unit
        // tests, would grow with every block here.
        fake::os().read_sizes.clear();
        if (!parts.write) return;
        if (const int error = numio::detail::flush_output(); error != 0 || pending_code() != 0) {
            ++failures;
            std::fprintf(stderr, "FAIL write_integer: write-out %d, io_result %d\n", error,
                         pending_code());
        }
        // The writes, one after another, against the lines due.
        std::size_t at = 0;
        for (const fake::system::write_call& call : fake::os().writes) {
            if (call.error != 0 ||
                expected_lines_.compare(at, call.bytes.size(), call.bytes) != 0) {
                const std::size_t line_start = at == 0 ? 0 : expected_lines_.rfind('\n', at - 1);
                const std::size_t from =
                    line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
                show_failure("write_integer", call.bytes.substr(0, 16), std::nullopt,
                             "where \"" + expected_lines_.substr(from, 14) + "\" was due");
                break;
            }
            at += call.bytes.size();
        }
        if (at != expected_lines_.size() && failures == 0) {
            ++failures;
            std::fprintf(stderr, "FAIL write_integer: %zu bytes written of %zu\n", at,
                         expected_lines_.size());
        }
        fake::os().writes.clear();
        expected_lines_.clear();
    }

  private:
    // A block for each form, so that like tokens come one after another, as
    // in most input: the kernels' branches are then seldom mispredicted.
    std::array<block_of_tokens, 6> blocks_;
    std::uint32_t u_ = 0;
    digit_counter decimal_{10, false};
    digit_counter lower_{16, false};
    digit_counter upper_{16, true};
    std::string expected_lines_;
};

// Both ends, every power of two and of ten, and each one's neighbours.
std::vector<std::uint32_t> special_values() {
    std::vector<std::uint32_t> values = {0, 1, 2, INT32_MAX, 0x8000'0000U, 0xFFFF'FFFFU};
    for (unsigned k = 0; k < 32; ++k) {
        const std::uint32_t power = std::uint32_t{1} << k;
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (std::uint32_t power = 1;; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1});
        if (power > 0xFFFF'FFFFU / 10) break;
    }
    return values;
}

// A chunk of the work: chunk_values consecutive values of the whole range,
// or, in a slice, as many in runs of slice_run consecutive values, each run
// at one of the range's 2^24 run places, spread by an odd multiplier so that
// no two runs meet.
constexpr std::uint64_t slice_run = 256;
constexpr std::uint64_t run_places = all_values / slice_run;

void check_chunk(value_check& check, std::uint64_t chunk, std::uint64_t count) {
    const std::uint64_t first = chunk * chunk_values;
    const std::uint64_t end = std::min(count, first + chunk_values);
    if (count == all_values) {
        check.start(static_cast<std::uint32_t>(first));
        for (std::uint64_t i = first; i != end; ++i, check.next())
            check.value();
    } else {
        for (std::uint64_t run = first; run < end; run += slice_run) {
            const std::uint64_t place = (run / slice_run * 0x9E37'79B1U) % run_places;
            check.start(static_cast<std::uint32_t>(place * slice_run));
            for (std::uint64_t i = run; i != std::min(end, run + slice_run); ++i, check.next())
                check.value();
        }
    }
    check.check();
}

int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

// One process's share: every workers-th chunk of the values from its own on.
int run_worker(int worker, int workers, std::uint64_t count) {
    start_numio();
    value_check check;
    const std::uint64_t chunks = (count + chunk_values - 1) / chunk_values;
    for (auto chunk = static_cast<std::uint64_t>(worker); chunk < chunks;
         chunk += static_cast<std::uint64_t>(workers))
        check_chunk(check, chunk, count);
    if (worker == 0 && count != all_values) {
        for (const std::uint32_t u : special_values()) {
            check.start(u);
            check.value();
        }
        check.check();
    }
    // Nothing of the tokens is left over in the input.
    if (numio::read_integer() != 0 || pending_code() != 0 || !numio::input_ended()) {
        ++failures;
        std::fprintf(stderr, "FAIL read_integer: input left after the last block\n");
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t count = all_values;
    if (argc > 1 && std::string_view(argv[1]) != "all") {
        count = std::strtoull(argv[1], nullptr, 10);
        if (count == 0 || count > all_values) {
            std::fprintf(stderr, "usage: %s [all | VALUES up to 4294967296]\n", argv[0]);
            return 2;
        }
    }
    if (argc > 2) {
        const std::string_view named(argv[2]);
        const auto has = [&](std::string_view part) {
            return named.find(part) != std::string_view::npos;
        };
        parts = {has("conversion"), has("kernel"), has("read"), has("write")};
        if (!parts.conversion && !parts.kernel && !parts.read && !parts.write) {
            std::fprintf(stderr, "%s: PARTS names none of conversion, kernel, read, write\n",
                         argv[0]);
            return 2;
        }
    }
    const int workers = processors();
    const auto started = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int worker = 0; worker < workers; ++worker) {
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) _exit(run_worker(worker, workers, count));
        children.push_back(child);
    }
    int failed = 0;
    for (const pid_t child : children) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("exhaustive: %llu values, kernels", static_cast<unsigned long long>(count));
    for (const exhaustive::kernel& k : exhaustive::kernels)
        std::printf(" %s", k.name);
    std::printf(", in %d processes, %.1f s: %s\n", workers, took.count(),
                failed == 0 ? "every one as due" : "FAILED");
    return failed == 0 ? 0 : 1;
}
