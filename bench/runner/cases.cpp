// SPDX-License-Identifier: MIT
#include "cases.h"

namespace bench {

const input decimal{"decimal", "all 32 bits, LF", "LF", 0};
const input crlf{"crlf", "all 32 bits, CR LF", "CR LF", 1};
const input hex{"hex", "all 32 bits, hexadecimal", "hex", 2};
const input mixed_decimal{"mixed_decimal", "mixed decimal, LF", "LF", 3};
const input mixed_crlf{"mixed_crlf", "mixed decimal, CR LF", "CR LF", 4};
const input mixed_hex{"mixed_hex", "mixed hexadecimal", "hex", 5};
const input* const columns[large_columns] = {&decimal,       &crlf,       &hex,
                                             &mixed_decimal, &mixed_crlf, &mixed_hex};
const input one_line{"one_line", "one line", "", -1};
const input count_one{"count_one", "count 1", "", -1};
const input count_huge{"count_huge", "count 2147483647", "", -1};

namespace {

constexpr feed file = feed::file;
constexpr feed pipe = feed::pipe;

// A row of the throughput table is a run of cases of one program fed one
// way, in column order.
bench_case cases[] = {
    // kind, program, input, feed, what it prints, baseline, ratio limit, instructions limit
    {kind::large, &read_floor, &decimal, file, "", true, 0, 0, {}},
    {kind::large, &read_floor, &mixed_decimal, pipe, "", false, 0, 0, {}},
    // The goals of the work on the input path, which are not a check of
    // the build.
    {kind::large, &listmax, &decimal, file, nullptr, false, 1.20, 0, {}},
    {kind::large, &listmax, &crlf, file, nullptr, false, 1.20, 0, {}},
    {kind::large, &listmax, &hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax, &mixed_decimal, file, nullptr, false, 1.28, 0, {}},
    {kind::large, &listmax, &mixed_crlf, file, nullptr, false, 1.28, 0, {}},
    {kind::large, &listmax, &mixed_hex, file, nullptr, false, 1.40, 0, {}},
    {kind::large, &listmax, &decimal, pipe, nullptr, false, 0, 0, {}},
    {kind::large, &listmax, &crlf, pipe, nullptr, false, 0, 0, {}},
    {kind::large, &listmax, &mixed_decimal, pipe, nullptr, false, 1.40, 0, {}},
    {kind::large, &listmax, &mixed_crlf, pipe, nullptr, false, 1.40, 0, {}},
    {kind::large, &listmax_before, &decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &crlf, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &mixed_decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &mixed_crlf, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &mixed_hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &decimal, pipe, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &crlf, pipe, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &mixed_decimal, pipe, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_before, &mixed_crlf, pipe, nullptr, false, 0, 0, {}},
    // What a reader as slow as listmax pays for the pipe by its pace alone.
    {kind::large, &paced_floor, &decimal, file, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &crlf, file, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &mixed_decimal, file, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &mixed_crlf, file, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &decimal, pipe, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &crlf, pipe, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &mixed_decimal, pipe, "", false, 0, 0, {}},
    {kind::large, &paced_floor, &mixed_crlf, pipe, "", false, 0, 0, {}},
    {kind::large, &listmax_portable, &decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_portable, &crlf, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_portable, &hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_portable, &mixed_decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_portable, &mixed_crlf, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_portable, &mixed_hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_words, &decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_words, &crlf, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_words, &hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_words, &mixed_decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_words, &mixed_crlf, file, nullptr, false, 0, 0, {}},
    {kind::large, &listmax_words, &mixed_hex, file, nullptr, false, 0, 0, {}},
    {kind::large, &scanf_peer, &decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &iostream_peer, &decimal, file, nullptr, false, 0, 0, {}},
    {kind::large, &awk_peer, &decimal, file, nullptr, false, 0, 0, {}},

    {kind::startup, &no_library, &one_line, file, "", true, 0, 0, {}},
    {kind::startup, &no_library_again, &one_line, file, "", false, 0, 0, {}},
    {kind::startup, &empty_musl, &one_line, file, "", false, 0, 0, {}},
    {kind::startup, &empty_system, &one_line, file, "", false, 0, 0, {}},
    {kind::startup, &read_floor, &one_line, file, "", false, 0, 0, {}},
    // No worse than before, which this launcher measured at 1.132 to 1.140.
    {kind::startup, &digitsum, &one_line, file, "3\r\n", false, 1.15, 0, {}},
    {kind::startup, &listmax, &one_line, file, "0\r\n", false, 1.15, 0, {}},
    {kind::startup, &max3, &one_line, file, "67\r\n", false, 1.15, 0, {}},
    {kind::startup, &scanf_peer, &one_line, file, "", false, 0, 0, {}},
    {kind::startup, &iostream_peer, &one_line, file, "", false, 0, 0, {}},
    {kind::startup, &awk_peer, &one_line, file, "", false, 0, 0, {}},

    {kind::count, &listmax, &count_one, file, "5\r\n", true, 0, 0, {}},
    {kind::count, &listmax, &count_huge, file, "8\r\n", false, 1.10, 0, {}},
};

}  // namespace

std::string bench_case::row_label() const {
    return how == feed::pipe ? p->label + ", from a pipe" : p->label;
}

std::span<bench_case> all_cases() { return cases; }

std::string input_path(const std::string& dir, const input& in) {
    return dir + "/" + in.file + ".txt";
}

std::string small_path(const std::string& dir, const input& in) {
    return dir + "/" + in.file + "_small.txt";
}

std::string counted_path(const std::string& dir, const bench_case& c) {
    return c.what == kind::large ? small_path(dir, *c.in) : input_path(dir, *c.in);
}

}  // namespace bench
