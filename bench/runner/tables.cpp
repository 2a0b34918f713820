// SPDX-License-Identifier: MIT
#include "tables.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "files.h"
#include "image.h"
#include "instructions.h"

namespace bench {

namespace {

// Turns the figures stored for each case into the printed tables, so the measuring must be over
// before these functions are called. Large cases go through print_block, which lays them out as a
// grid with one figure function per table; start-up cases print one row each. A figure that was
// not measured is an empty optional all the way down to print_cell, which shows it as a dash, so a
// run of only some parts still gives aligned tables.
constexpr int label_width = 32;

using figure_of = std::function<std::optional<double>(const bench_case&)>;
using shown_if = std::function<bool(const bench_case&)>;

// Called before each cell and heading of the large tables, so that the bar stands at the same
// place in every line, ahead of the first column past the uniform ones.
void print_separator_before(int column) {
    if (column == uniform_columns) std::printf("  |");
}

// One figure for each large case: a row for each run of cases of one
// program fed one way, a cell in the column of each case's input. A row
// whose cases are not shown is left out.
void print_block(std::span<const bench_case> cases, const char* title, const figure_of& figure,
                 int decimals, const shown_if& shown) {
    std::printf("%s\n", title);
    const bench_case* row = nullptr;
    int column = 0;  // the next one to print in the row
    // Fills an open row with dashes up to the last column and ends its line; does nothing before
    // the first row. It must run before row and column are reset, and once more after the loop for
    // the last row.
    auto end_row = [&] {
        if (row == nullptr) return;
        for (; column < large_columns; ++column) {
            print_separator_before(column);
            print_cell(std::nullopt, 8, decimals);
        }
        std::printf("\n");
    };
    for (const bench_case& c : cases) {
        if (c.what != kind::large || !c.runs() || !shown(c)) continue;
        // Cases only join a row when they follow each other in the span with rising columns. After
        // a cell in column 2 the next is 3, so a case for column 2 or 1 opens a new row even for
        // the same program and feed.
        if (row == nullptr || c.p != row->p || c.how != row->how || c.in->column < column) {
            end_row();
            row = &c;
            column = 0;
            std::printf("  %-*s", label_width, c.row_label().c_str());
        }
        // Columns without a case get a dash: with 1 as the next column and a case in column 3,
        // columns 1 and 2 print dashes, 3 prints the figure, and column is left at 4.
        for (; column <= c.in->column; ++column) {
            print_separator_before(column);
            print_cell(column == c.in->column ? figure(c) : std::nullopt, 8, decimals);
        }
    }
    end_row();
}

// Divides by the values in the file the count was taken on, not the one the timed runs read. A
// file without values counts as one, which keeps the divisor above zero.
std::optional<double> per_value(std::optional<double> count, const bench_case& c,
                                const std::string& dir) {
    if (!count) return std::nullopt;
    return *count / static_cast<double>(std::max(1L, value_count(counted_path(dir, c))));
}

}  // namespace

void print_cell(std::optional<double> value, int width, int decimals) {
    if (value) {
        std::printf("%*.*f", width, decimals, *value);
    } else {
        // The dash is padded to the same width as a number, so later columns do not shift.
        std::printf("%*s", width, "-");
    }
}

std::optional<double> instructions_per_byte(const bench_case& c, const std::string& dir) {
    if (!figures(c).instructions) return std::nullopt;
    return *figures(c).instructions / static_cast<double>(file_size(counted_path(dir, c)));
}

void print_throughput(std::span<const bench_case> cases, const printing& how) {
    if (!how.timed_large && !how.counted) return;
    const std::string& dir = how.dir;
    std::printf(
        "\nThroughput: %ld values, output to /dev/null; times over the 128-byte read floor fed "
        "the same\ninput the same way (from the file, or from a pipe that another process "
        "fills), medians of %d\npaired runs, both runs of a pair on one processor (the floor's "
        "own rows pair it with itself:\nhow far noise alone moves a ratio); user-space "
        "instructions from callgrind on copies of\n%ld values, and the part of them in %s "
        "(inclusive, a call a token). The paced read floor\nwaits after each read as long as "
        "listmax takes a block over the floor from the file: through a\npipe it pays what a "
        "reader as slow as listmax pays for the pipe alone. listmax before is\nthe revision "
        "named above.\n\n",
        value_count(input_path(dir, decimal)), how.repetitions,
        value_count(small_path(dir, decimal)), reader_function);
    // Each heading spans 24 characters, three cells of 8, so it fits three columns on either side
    // of the bar; another number of columns needs other widths here.
    std::printf("  %-*s%24s  |%24s\n", label_width, "", "values of all 32 bits", "mixed lengths");
    std::printf("  %-*s", label_width, "");
    for (const input* in : columns) {
        print_separator_before(in->column);
        std::printf("%8s", in->heading);
    }
    std::printf("\n  %-*s", label_width, "bytes / value");
    for (const input* in : columns) {
        print_separator_before(in->column);
        const std::string path = small_path(dir, *in);
        print_cell(static_cast<double>(file_size(path)) /
                       static_cast<double>(std::max(1L, value_count(path))),
                   8, 2);
    }
    std::printf("\n");
    const shown_if every = [](const bench_case&) { return true; };
    const shown_if counted = [](const bench_case& c) { return c.how == feed::file; };
    const shown_if read = [](const bench_case& c) {
        // Only programs built on numio contain reader_function, so floors and peers have no row in
        // these two tables.
        return c.how == feed::file && c.p->what == role::ours;
    };
    if (how.timed_large) {
        print_block(
            cases, "wall time / floor", [](const bench_case& c) { return figures(c).wall; }, 3,
            every);
        print_block(
            cases, "processor time / floor",
            [](const bench_case& c) { return figures(c).processor; }, 3, every);
    }
    if (how.counted) {
        print_block(
            cases, "instructions / byte",
            [&](const bench_case& c) { return instructions_per_byte(c, dir); }, 2, counted);
        print_block(
            cases, "instructions / value",
            [&](const bench_case& c) { return per_value(figures(c).instructions, c, dir); }, 1,
            counted);
        print_block(
            cases, "read_integer instructions / token",
            [](const bench_case& c) -> std::optional<double> {
                // No calls means no average: a dash instead of a division by zero.
                if (!figures(c).reader || figures(c).reader->calls <= 0) return std::nullopt;
                return figures(c).reader->instructions / figures(c).reader->calls;
            },
            1, read);
        print_block(
            cases, "read_integer instructions / block",
            [&](const bench_case& c) -> std::optional<double> {
                if (!figures(c).reader) return std::nullopt;
                // The total over the file's number of 128-byte blocks: 1,280,000 instructions on
                // 64,000 bytes, which is 500 blocks, give 2560.
                return figures(c).reader->instructions * 128 /
                       static_cast<double>(file_size(counted_path(dir, c)));
            },
            1, read);
    }
    for (const bench_case& c : cases) {
        if (c.what == kind::large && c.baseline && figures(c).seconds) {
            const double bytes = static_cast<double>(file_size(input_path(dir, *c.in)));
            // The last figure takes every read as a full 128 bytes: 0.5 s for 128 MB is a million
            // reads, so 0.50 us each.
            std::printf("floor: %.3f s for %.1f MB (%s), %.2f us per 128-byte read\n",
                        *figures(c).seconds, bytes / 1e6, c.in->title,
                        *figures(c).seconds * 1e6 / (bytes / 128.0));
        }
    }
    for (const bench_case& c : cases) {
        if (c.how == feed::pipe && figures(c).pace_ns)
            std::printf("paced read floor on %s: %ld ns a block\n", c.in->title,
                        *figures(c).pace_ns);
    }
}

void print_startup(std::span<const bench_case> cases, const printing& how) {
    std::printf(
        "\nStart-up on a one-line input: the median of %d single runs over that of the "
        "no-library floor,\nall interleaved, each repetition on one processor; the median of %d "
        "such ratios. User-space\ninstructions of one run (callgrind counts a block when it "
        "ends: the floor's three\ninstructions, whose last ends the process, show as 0). Peak "
        "resident memory on the largest\ninput the program meets here; the size of the "
        "executable file and of its loaded segments.\n\n",
        how.startup_runs, how.repetitions);
    // These widths repeat those of the cells below; change both together.
    std::printf("  %-22s %8s %12s %9s %9s %9s  %s\n", "", "ratio", "instructions", "RSS KiB",
                "file KiB", "load KiB", "RSS on");
    for (const bench_case& c : cases) {
        if (c.what != kind::startup || !c.runs()) continue;
        std::printf("  %-22s ", c.row_label().c_str());
        print_cell(figures(c).wall, 8, 3);
        std::printf(" ");
        print_cell(figures(c).instructions, 12, 0);
        std::printf(" ");
        // Empty when the watched run gave no peak; the last column can still name the input, since
        // it is recorded either way.
        print_cell(figures(c).peak_kib
                       ? std::optional<double>(static_cast<double>(*figures(c).peak_kib))
                       : std::nullopt,
                   9, 0);
        const image_size image = image_of(*c.p);
        std::printf(" ");
        print_cell(image.file_kib, 9, 1);
        std::printf(" ");
        print_cell(image.loaded_kib, 9, 1);
        std::printf("  %s\n", figures(c).peak_on != nullptr ? figures(c).peak_on->file : "-");
    }
    // The lines below come from timed runs only, while the table above also holds memory and image
    // sizes, which do not depend on that part.
    if (!how.timed_startup) return;
    for (const bench_case& c : cases) {
        if (c.what == kind::startup && c.baseline && figures(c).seconds)
            std::printf("%s: %.0f us per run\n", c.p->label.c_str(), *figures(c).seconds * 1e6);
    }
    for (const bench_case& c : cases) {
        // The wall figure here is a ratio to the baseline of the count cases, so the baseline
        // itself is left out: it would only show 1.
        if (c.what == kind::count && !c.baseline && figures(c).wall)
            std::printf("listmax, %s over count 1 on the same short input: %.3f\n", c.in->title,
                        *figures(c).wall);
    }
}

}  // namespace bench
