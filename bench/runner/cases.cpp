// SPDX-License-Identifier: MIT
#include "cases.h"

#include <iterator>

namespace bench {

// The initialisers follow the field order of input: file, title, heading, column. For these six,
// column is also the input's index in columns below, so the two must change together. The first
// three are the uniform inputs that uniform_columns counts, so they have to stay in front of the
// mixed ones.
const input decimal{"decimal", "all 32 bits, LF", "LF", 0};
const input crlf{"crlf", "all 32 bits, CR LF", "CR LF", 1};
const input hex{"hex", "all 32 bits, hexadecimal", "hex", 2};
const input mixed_decimal{"mixed_decimal", "mixed decimal, LF", "LF", 3};
const input mixed_crlf{"mixed_crlf", "mixed decimal, CR LF", "CR LF", 4};
const input mixed_hex{"mixed_hex", "mixed hexadecimal", "hex", 5};
// Keeps columns[i]->column == i: columns[3] is &mixed_decimal, whose column is 3. The length comes
// from large_columns, so an entry too many does not compile, but one too few leaves a null pointer
// at the end.
const input* const columns[large_columns] = {&decimal,       &crlf,       &hex,
                                             &mixed_decimal, &mixed_crlf, &mixed_hex};
// The -1 must not be used as an index into columns. The heading is empty because these inputs head
// no column.
const input one_line{"one_line", "one line", "", -1};
const input count_one{"count_one", "count 1", "", -1};
// 2147483647 is the largest signed 32-bit value. The count rows run listmax on this input and on
// count_one, whose row is the baseline, so the ratio shows what the size of the count alone costs.
const input count_huge{"count_huge", "count 2147483647", "", -1};

namespace {

// Shortens the rows below. A row that leaves out .how gets feed::file from the default in
// bench_case.
constexpr feed pipe = feed::pipe;

// A row of the throughput table is a run of cases of one program fed one
// way, in column order.
bench_case cases[] = {
    {.what = kind::large, .p = &read_floor, .in = &decimal, .expected = "", .baseline = true},
    {.what = kind::large, .p = &read_floor, .in = &mixed_decimal, .how = pipe, .expected = ""},
    // The goals of the work on the input path, which are not a check of
    // the build.
    {.what = kind::large, .p = &listmax, .in = &decimal, .ratio_limit = 1.20},
    {.what = kind::large, .p = &listmax, .in = &crlf, .ratio_limit = 1.20},
    {.what = kind::large, .p = &listmax, .in = &hex},
    {.what = kind::large, .p = &listmax, .in = &mixed_decimal, .ratio_limit = 1.28},
    {.what = kind::large, .p = &listmax, .in = &mixed_crlf, .ratio_limit = 1.28},
    {.what = kind::large, .p = &listmax, .in = &mixed_hex, .ratio_limit = 1.40},
    {.what = kind::large, .p = &listmax, .in = &decimal, .how = pipe},
    {.what = kind::large, .p = &listmax, .in = &crlf, .how = pipe},
    {.what = kind::large, .p = &listmax, .in = &mixed_decimal, .how = pipe, .ratio_limit = 1.40},
    {.what = kind::large, .p = &listmax, .in = &mixed_crlf, .how = pipe, .ratio_limit = 1.40},
    {.what = kind::large, .p = &listmax_before, .in = &decimal},
    {.what = kind::large, .p = &listmax_before, .in = &crlf},
    {.what = kind::large, .p = &listmax_before, .in = &hex},
    {.what = kind::large, .p = &listmax_before, .in = &mixed_decimal},
    {.what = kind::large, .p = &listmax_before, .in = &mixed_crlf},
    {.what = kind::large, .p = &listmax_before, .in = &mixed_hex},
    {.what = kind::large, .p = &listmax_before, .in = &decimal, .how = pipe},
    {.what = kind::large, .p = &listmax_before, .in = &crlf, .how = pipe},
    {.what = kind::large, .p = &listmax_before, .in = &mixed_decimal, .how = pipe},
    {.what = kind::large, .p = &listmax_before, .in = &mixed_crlf, .how = pipe},
    // What a reader as slow as listmax pays for the pipe by its pace alone.
    {.what = kind::large, .p = &paced_floor, .in = &decimal, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &crlf, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &mixed_decimal, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &mixed_crlf, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &decimal, .how = pipe, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &crlf, .how = pipe, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &mixed_decimal, .how = pipe, .expected = ""},
    {.what = kind::large, .p = &paced_floor, .in = &mixed_crlf, .how = pipe, .expected = ""},
    {.what = kind::large, .p = &listmax_portable, .in = &decimal},
    {.what = kind::large, .p = &listmax_portable, .in = &crlf},
    {.what = kind::large, .p = &listmax_portable, .in = &hex},
    {.what = kind::large, .p = &listmax_portable, .in = &mixed_decimal},
    {.what = kind::large, .p = &listmax_portable, .in = &mixed_crlf},
    {.what = kind::large, .p = &listmax_portable, .in = &mixed_hex},
    {.what = kind::large, .p = &listmax_words, .in = &decimal},
    {.what = kind::large, .p = &listmax_words, .in = &crlf},
    {.what = kind::large, .p = &listmax_words, .in = &hex},
    {.what = kind::large, .p = &listmax_words, .in = &mixed_decimal},
    {.what = kind::large, .p = &listmax_words, .in = &mixed_crlf},
    {.what = kind::large, .p = &listmax_words, .in = &mixed_hex},
    {.what = kind::large, .p = &scanf_peer, .in = &decimal},
    {.what = kind::large, .p = &iostream_peer, .in = &decimal},
    {.what = kind::large, .p = &awk_peer, .in = &decimal},

    {.what = kind::startup, .p = &no_library, .in = &one_line, .expected = "", .baseline = true},
    {.what = kind::startup, .p = &no_library_again, .in = &one_line, .expected = ""},
    {.what = kind::startup, .p = &empty_musl, .in = &one_line, .expected = ""},
    {.what = kind::startup, .p = &empty_system, .in = &one_line, .expected = ""},
    {.what = kind::startup, .p = &read_floor, .in = &one_line, .expected = ""},
    // No worse than before, which this launcher measured at 1.132 to 1.140.
    {.what = kind::startup,
     .p = &digitsum,
     .in = &one_line,
     .expected = "3\r\n",
     .ratio_limit = 1.15},
    {.what = kind::startup,
     .p = &listmax,
     .in = &one_line,
     .expected = "0\r\n",
     .ratio_limit = 1.15},
    {.what = kind::startup, .p = &max3, .in = &one_line, .expected = "67\r\n", .ratio_limit = 1.15},
    {.what = kind::startup, .p = &scanf_peer, .in = &one_line, .expected = ""},
    {.what = kind::startup, .p = &iostream_peer, .in = &one_line, .expected = ""},
    {.what = kind::startup, .p = &awk_peer, .in = &one_line, .expected = ""},

    {.what = kind::count, .p = &listmax, .in = &count_one, .expected = "5\r\n", .baseline = true},
    {.what = kind::count,
     .p = &listmax,
     .in = &count_huge,
     .expected = "8\r\n",
     .ratio_limit = 1.10},
};

// Runs parallel to cases: results[i] belongs to cases[i]. Its length is taken from the table, so a
// new row gets its slot without a change here. Each slot starts with empty optionals and a null
// peak_on.
measured results[std::size(cases)];

}  // namespace

// The suffix keeps apart the two rows of a program that is fed both ways, since both take their
// label from the same p.
std::string bench_case::row_label() const {
    return how == feed::pipe ? p->label + ", from a pipe" : p->label;
}

// A view of the table itself, not a copy. Its elements stay at fixed addresses for the whole run,
// so callers may keep pointers to them, as count_instructions does while its children run.
std::span<bench_case> all_cases() { return cases; }

// Finds the slot by the case's address: for the second row &c - cases is 1, giving results[1]. So
// c must be a reference to an element of the table. With a copy, such as a loop variable taken by
// value, the subtraction is undefined. A const case still gives a writable slot.
measured& figures(const bench_case& c) { return results[&c - cases]; }

// With dir "in", decimal gives "in/decimal.txt". An empty dir would give "/decimal.txt", at the
// root.
std::string input_path(const std::string& dir, const input& in) {
    return dir + "/" + in.file + ".txt";
}

// With dir "in", decimal gives "in/decimal_small.txt".
std::string small_path(const std::string& dir, const input& in) {
    return dir + "/" + in.file + "_small.txt";
}

// A large case is therefore counted on a different file from the one it is timed on, and its
// instructions must not be set against its seconds. Short inputs are small enough to be counted as
// they are.
std::string counted_path(const std::string& dir, const bench_case& c) {
    return c.what == kind::large ? small_path(dir, *c.in) : input_path(dir, *c.in);
}

}  // namespace bench
