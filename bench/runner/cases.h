// SPDX-License-Identifier: MIT
// Every case the benchmark measures, in one table, each with its goal;
// what each measured is kept beside it. The tables print as a walk over it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "programs.h"

namespace bench {

struct input {
    const char* file;     // in DIR without ".txt"; the copy for callgrind adds "_small"
    const char* title;    // as a target line names it
    const char* heading;  // of its column in the throughput table
    int column;           // there; -1: a short input, not in that table
};

// The large inputs, as bench_generate writes them, in the order of the
// throughput table's columns: values uniform over all 32 bits, then mixed
// lengths.
extern const input decimal, crlf, hex, mixed_decimal, mixed_crlf, mixed_hex;
constexpr int large_columns = 6;
constexpr int uniform_columns = 3;
extern const input* const columns[large_columns];
// The short inputs.
extern const input one_line, count_one, count_huge;

enum class kind {
    // A file of many values: each run paired with a run of the read floor on
    // the same input, fed the same way; instructions on the input's small copy.
    large,
    // A one-line input: single runs interleaved with the baseline's, the
    // median of each; instructions of one run.
    startup,
    // listmax's count on the same short input: huge over the baseline's 1.
    count,
};

enum class feed {
    file,  // standard input opened on the file
    pipe,  // a pipe that another process fills from the file, as a batch pipeline does
};

struct reader_figures {
    double instructions;  // inclusive, of every call
    double calls;
};

// What was measured of a case; empty where it was not.
struct measured {
    // Wall time over the partner's: the read floor's for a large input,
    // the baseline's otherwise.
    std::optional<double> wall;
    std::optional<double> processor;       // large inputs: processor time over the floor's
    std::optional<double> seconds;         // large inputs: its own wall time
    std::optional<double> instructions;    // user-space, of one run
    std::optional<reader_figures> reader;  // ours: the input path's part of them
    std::optional<long> peak_kib;          // start-up rows: on the largest input it meets
    const input* peak_on = nullptr;
    std::optional<long> pace_ns;  // the paced floor: its wait per 128-byte block
};

// A case as the table states it; what it measured is kept apart (figures).
struct bench_case {
    kind what;
    program* p;
    const input* in;
    feed how = feed::file;
    // What p must print on the input: nullptr for the input's ".expected"
    // file, "" for nothing checked.
    const char* expected = nullptr;
    // Start-up and count: the case that the others of its kind are over.
    // Large: the read floor's own row, paired with itself, which shows how
    // far noise alone moves a ratio and gives the floor's own time.
    bool baseline = false;
    // The goal, 0 for none: the largest wall-time ratio.
    double ratio_limit = 0;

    bool runs() const { return p->built(); }
    std::string row_label() const;
};

std::span<bench_case> all_cases();
// What was measured of a case of all_cases(), empty until it is.
measured& figures(const bench_case& c);

// The paths of an input in the directory that bench_generate wrote.
std::string input_path(const std::string& dir, const input& in);
std::string small_path(const std::string& dir, const input& in);
// The file that a case's instructions are counted on.
std::string counted_path(const std::string& dir, const bench_case& c);

}  // namespace bench
