// SPDX-License-Identifier: MIT
// Writes the benchmark inputs into one directory, the same bytes on every
// run: the values come from a fixed-seed generator, not from the clock.
//
//   bench_generate DIR VALUES SMALL_VALUES
//
// For N in {VALUES, SMALL_VALUES}: a count line with N, then N values one a
// line, as decimal with LF, decimal with CR LF and hexadecimal with LF, each
// twice: values uniform over all 32 bits (about eleven bytes a decimal
// line), and values of mixed lengths, uniform over the digit counts 1 to 10
// with either sign (about seven bytes a line). Beside each, the line that
// listmax prints for it. Also the short inputs for the start-up and count
// runs.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// splitmix64: small, fast, and the same on every platform.
struct generator {
    std::uint64_t state;
    std::uint32_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15U);
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
        return static_cast<std::uint32_t>((z ^ (z >> 31U)) >> 32U);
    }
};

enum class form { decimal, decimal_crlf, hexadecimal };
enum class lengths { uniform_bits, mixed_digits };

constexpr std::int64_t powers_of_ten[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

// Uniform over all 32 bits: almost every value has ten digits.
std::int32_t uniform_bits(generator& g) { return static_cast<std::int32_t>(g.next()); }

// First a digit count from 1 to 10, then a magnitude of that many digits
// (up to 2147483647) and a sign, each uniform.
std::int32_t mixed_digits(generator& g) {
    const std::uint32_t digits = 1 + g.next() % 10;
    const std::int64_t low = digits == 1 ? 0 : powers_of_ten[digits - 1];
    const std::int64_t high = std::min<std::int64_t>(powers_of_ten[digits] - 1, 2147483647);
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    const std::uint64_t wide = std::uint64_t{g.next()} << 32U | g.next();
    const auto magnitude = static_cast<std::int32_t>(low + static_cast<std::int64_t>(wide % span));
    return (g.next() & 1U) != 0 ? -magnitude : magnitude;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_generate: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        fail(path);
    }
}

// Returns listmax's result for the file.
std::int32_t write_values(const std::string& path, long count, form f, lengths l) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) fail(path);
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    const char* line_end = f == form::decimal_crlf ? "\r\n" : "\n";
    std::fprintf(out, "%ld%s", count, line_end);
    generator g{20240601};
    std::int32_t largest = -2147483647;
    for (long i = 0; i < count; ++i) {
        const std::int32_t value = l == lengths::uniform_bits ? uniform_bits(g) : mixed_digits(g);
        if (value > largest) largest = value;
        if (f == form::hexadecimal && l == lengths::uniform_bits) {
            // All 32 bits: $FFFFFFFF is -1.
            std::fprintf(out, "$%" PRIX32 "%s", static_cast<std::uint32_t>(value), line_end);
        } else if (f == form::hexadecimal) {
            // The magnitude with a sign, so that lengths stay mixed: -$1F.
            const std::uint32_t bits = static_cast<std::uint32_t>(value);
            std::fprintf(out, "%s$%" PRIX32 "%s", value < 0 ? "-" : "",
                         value < 0 ? 0U - bits : bits, line_end);
        } else {
            std::fprintf(out, "%" PRId32 "%s", value, line_end);
        }
    }
    if (std::fclose(out) != 0) fail(path);
    return largest;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_generate DIR VALUES SMALL_VALUES\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long sizes[] = {std::atol(argv[2]), std::atol(argv[3])};
    const char* size_names[] = {"", "_small"};
    // The names the runner knows them by.
    const struct {
        const char* name;
        form f;
        lengths l;
    } inputs[] = {
        {"decimal", form::decimal, lengths::uniform_bits},
        {"crlf", form::decimal_crlf, lengths::uniform_bits},
        {"hex", form::hexadecimal, lengths::uniform_bits},
        {"mixed_decimal", form::decimal, lengths::mixed_digits},
        {"mixed_crlf", form::decimal_crlf, lengths::mixed_digits},
        {"mixed_hex", form::hexadecimal, lengths::mixed_digits},
    };
    for (int s = 0; s < 2; ++s) {
        for (const auto& each : inputs) {
            const std::string base = dir + "/" + each.name + size_names[s];
            const std::int32_t largest = write_values(base + ".txt", sizes[s], each.f, each.l);
            write_file(base + ".expected", std::to_string(largest) + "\r\n");
        }
    }
    write_file(dir + "/one_line.txt", "3 -45 67\n");
    // The same short input behind a huge and a small count.
    write_file(dir + "/count_huge.txt", "2147483647\n5 -3 8\n");
    write_file(dir + "/count_one.txt", "1\n5 -3 8\n");
    return 0;
}
