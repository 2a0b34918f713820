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
constexpr double image_limit_kib = 64;
constexpr double memory_limit_kib = 1023;

enum class bound { at_most, under };

void print_target(const std::string& what, std::optional<double> value, double limit, bound how,
                  const char* unit) {
    if (!value) {
        std::printf("  %-62s %9s      not measured\n", what.c_str(), "-");
        return;
    }
    const bool met = how == bound::at_most ? *value <= limit : *value < limit;
    const char* words = how == bound::at_most ? (met ? "met, at most" : "MISSED, over")
                                              : (met ? "met, under" : "MISSED, not under");
    std::printf("  %-62s %9.3f  %s %g%s\n", what.c_str(), *value, words, limit, unit);
}

const char* ratio_name(kind what) {
    switch (what) {
        case kind::large: return ": wall time / floor";
        case kind::startup: return ": start-up / no-library floor";
        case kind::count: return ": over count 1";
    }
    return "";
}

// The kernel for other 64-bit processors, forced on this one, must do with
// fewer instructions than the portable build on every input: the most, over
// the inputs, of its instructions over the portable build's.
std::optional<double> words_over_portable(std::span<const bench_case> cases,
                                          const std::string& dir) {
    std::optional<double> most;
    for (const bench_case& words : cases) {
        if (words.p != &listmax_words || words.what != kind::large || words.how != feed::file)
            continue;
        for (const bench_case& portable : cases) {
            if (portable.p != &listmax_portable || portable.in != words.in ||
                portable.how != feed::file)
                continue;
            const std::optional<double> w = instructions_per_byte(words, dir);
            const std::optional<double> p = instructions_per_byte(portable, dir);
            if (w && p && *p > 0) most = std::max(most.value_or(0), *w / *p);
        }
    }
    return most;
}

}  // namespace

void print_targets(std::span<const bench_case> cases, const std::string& dir) {
    std::printf("\nTargets\n");
    for (const bench_case& c : cases) {
        if (!c.runs()) continue;
        const std::string name = c.row_label() + " on " + c.in->title;
        if (c.ratio_limit > 0)
            print_target(name + ratio_name(c.what), c.got.wall, c.ratio_limit, bound::at_most, "");
        if (c.instructions_limit > 0)
            print_target(name + ": instructions / byte", instructions_per_byte(c, dir),
                         c.instructions_limit, bound::at_most, "");
    }
    if (listmax_words.built() && listmax_portable.built())
        print_target("word kernel / portable build: instructions, the largest ratio",
                     words_over_portable(cases, dir), 1, bound::under, "");
    for (const bench_case& c : cases) {
        if (c.what != kind::startup || !c.runs() || c.p->what != role::ours) continue;
        print_target(c.p->label + ": executable file, KiB", image_of(*c.p).file_kib,
                     image_limit_kib, bound::at_most, " KiB");
        print_target(c.p->label + ": peak resident memory, KiB",
                     c.got.peak_kib ? std::optional<double>(static_cast<double>(*c.got.peak_kib))
                                    : std::nullopt,
                     memory_limit_kib, bound::at_most, " KiB");
    }
}

}  // namespace bench
