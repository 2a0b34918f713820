// SPDX-License-Identifier: MIT
// One run after another, every case in turn, so that all of them meet the
// same moments of a busy machine; a median of single runs is not moved by
// the few that a burst of load slows down. The order changes every turn: a
// run is slowed or sped up by the one before it. A repetition stays on one
// processor, and each gives one ratio of medians.
#include "startup.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "files.h"
#include "launcher.h"
#include "median.h"

namespace bench {

void measure_startup(std::span<bench_case> cases, kind what, const std::string& dir,
                     int repetitions, int runs, processors& where) {
    std::vector<bench_case*> measured;
    bench_case* base = nullptr;
    for (bench_case& c : cases) {
        if (c.what != what || !c.runs()) continue;
        measured.push_back(&c);
        if (c.baseline) base = &c;
    }
    if (base == nullptr) return;
    std::map<const bench_case*, std::vector<double>> ratios;
    std::vector<double> base_times;
    std::mt19937 order(20240601);
    const descriptor out = open_for_writing("/dev/null");
    for (int r = 0; r < repetitions; ++r) {
        const placement here = where.choose();
        where.pin_runner(here.reader);
        std::map<const bench_case*, std::vector<double>> times;
        for (int i = 0; i < runs; ++i) {
            std::shuffle(measured.begin(), measured.end(), order);
            for (const bench_case* c : measured) {
                const descriptor in = open_for_reading(input_path(dir, *c->in));
                times[c].push_back(
                    run({c->p->argv, in.get(), out.get(), out.get(), here.reader}).wall);
            }
        }
        const double base_time = median(times[base]).value_or(0);
        for (const bench_case* c : measured)
            ratios[c].push_back(median(times[c]).value_or(0) / base_time);
        base_times.push_back(base_time);
        std::fprintf(stderr, "  start-up repetition %d of %d done\n", r + 1, repetitions);
    }
    where.unpin_runner();
    for (bench_case* c : measured)
        figures(*c).wall = median(ratios[c]);
    figures(*base).seconds = median(base_times);
}

}  // namespace bench
