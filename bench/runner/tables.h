// SPDX-License-Identifier: MIT
// The tables of figures, each printed as a walk over the cases.
#pragma once

#include <span>
#include <string>

#include "cases.h"

namespace bench {

struct printing {
    const std::string& dir;
    int repetitions;
    int startup_runs;
    bool timed_large;
    bool timed_startup;
    bool counted;
};

// A row per program and feed, a column per large input.
void print_throughput(std::span<const bench_case> cases, const printing& how);
// A row per case of a short input.
void print_startup(std::span<const bench_case> cases, const printing& how);

// A figure in a column of width characters, or "-" when there is none.
void print_cell(std::optional<double> value, int width, int decimals);

// Instructions per byte of the file they were counted on.
std::optional<double> instructions_per_byte(const bench_case& c, const std::string& dir);

}  // namespace bench
