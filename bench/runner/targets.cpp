// SPDX-License-Identifier: MIT
#include "targets.h"

#include <algorithm>
#include <cstdio>

#include "image.h"
#include "tables.h"

namespace bench {

namespace {

// What one of ours may take at most: its executable file, and its peak
// resident memory on the largest input it meets here (under 1 MiB, counted
// in whole KiB).
constexpr double image_limit_kib = 26;
constexpr double memory_limit_kib = 1023;

// One goal: the figure, the same figure of the build it is judged against
// where there is one, the goal and whether the figure reaches it.
void print_target(const std::string& what, std::optional<double> value, double limit,
                  const char* unit, std::optional<double> before = std::nullopt) {
    std::printf("  %-62s ", what.c_str());
    print_cell(value, 8, 3);
    if (before) {
        std::printf("  before %6.3f", *before);
    } else {
        std::printf("  %13s", "");
    }
    if (!value) {
        std::printf("  goal at most %g%s: not measured\n", limit, unit);
        return;
    }
    std::printf("  goal at most %g%s: %s\n", limit, unit, *value <= limit ? "reached" : "not yet");
}

const char* ratio_name(kind what) {
    switch (what) {
        case kind::large: return ": time / floor";
        case kind::startup: return ": start-up / no-library floor";
        case kind::count: return ": over count 1";
    }
    return "";
}

// The same case of the build that this one is judged against, if measured.
std::optional<double> before_of(std::span<const bench_case> cases, const bench_case& c) {
    if (c.p != &listmax) return std::nullopt;
    for (const bench_case& b : cases) {
        if (b.p == &listmax_before && b.what == c.what && b.in == c.in && b.how == c.how &&
            b.runs())
            return figures(b).wall;
    }
    return std::nullopt;
}

}  // namespace

void print_targets(std::span<const bench_case> cases) {
    std::printf(
        "\nTargets: the goals of the work on the programs, with the figures above. They are not a "
        "check of\nthe build: a figure short of its goal fails nothing (only a wrong output fails "
        "the command).\n");
    for (const bench_case& c : cases) {
        if (!c.runs() || c.ratio_limit <= 0) continue;
        std::string name = c.p->label + " on " + c.in->title;
        if (c.what == kind::large)
            name += c.how == feed::pipe ? ", through a pipe" : ", from the file";
        print_target(name + ratio_name(c.what), figures(c).wall, c.ratio_limit, "",
                     before_of(cases, c));
    }
    for (const bench_case& c : cases) {
        if (c.what != kind::startup || !c.runs() || c.p->what != role::ours) continue;
        print_target(c.p->label + ": executable file, KiB", image_of(*c.p).file_kib,
                     image_limit_kib, " KiB");
        print_target(c.p->label + ": peak resident memory, KiB",
                     figures(c).peak_kib
                         ? std::optional<double>(static_cast<double>(*figures(c).peak_kib))
                         : std::nullopt,
                     memory_limit_kib, " KiB");
    }
}

}  // namespace bench
