// SPDX-License-Identifier: MIT
#include "throughput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "feeding.h"
#include "files.h"
#include "median.h"

namespace bench {

namespace {

constexpr int pace_pairs = 3;

// The median, over a few pairs of runs from the file, of how much longer
// p takes than the baseline, in nanoseconds a 128-byte block.
double extra_per_block(const program& p, const program& baseline, const std::string& input,
                       processors& where) {
    std::vector<double> extra;
    for (int r = 0; r < pace_pairs; ++r) {
        const placement here = where.choose();
        where.pin_runner(here.reader);
        const ended base = run_fed(baseline, input, feed::file, here, "/dev/null");
        const ended own = run_fed(p, input, feed::file, here, "/dev/null");
        extra.push_back(own.wall - base.wall);
    }
    return *median(extra) * 1e9 / (static_cast<double>(file_size(input)) / 128);
}

// The paced floor's wait on an input: listmax's time a block over the read
// floor's, less what the paced floor's own clock reads add to it.
long listmax_pace(const std::string& input, processors& where) {
    const double first = std::max(0.0, extra_per_block(listmax, read_floor, input, where));
    paced_floor.argv = {NUMIO_BENCH_PACED_FLOOR, std::to_string(std::lround(first))};
    const double over = extra_per_block(paced_floor, listmax, input, where);
    return std::max(0L, std::lround(first - over));
}

}  // namespace

void measure_throughput(std::span<bench_case> cases, const std::string& dir, int repetitions,
                        processors& where) {
    std::vector<bench_case*> measured;
    for (bench_case& c : cases) {
        if (c.what == kind::large && c.runs()) measured.push_back(&c);
    }
    if (!read_floor.built() || measured.empty()) return;
    struct samples {
        std::vector<double> wall, processor, seconds;
    };
    std::map<const bench_case*, samples> got;
    std::map<const input*, long> pace;
    for (bench_case* c : measured) {
        if (c->p == &paced_floor && listmax.built() && !pace.contains(c->in))
            pace[c->in] = listmax_pace(input_path(dir, *c->in), where);
    }
    std::mt19937 order(20240601);
    for (int r = 0; r < repetitions; ++r) {
        // A new order each time, so that no case always follows the same one.
        std::shuffle(measured.begin(), measured.end(), order);
        for (bench_case* c : measured) {
            const std::string input = input_path(dir, *c->in);
            if (c->p == &paced_floor)
                paced_floor.argv = {NUMIO_BENCH_PACED_FLOOR, std::to_string(pace[c->in])};
            const placement here = where.choose();
            where.pin_runner(here.reader);
            // Which of the two goes first alternates: a run can be slowed by
            // the one before it.
            ended base{};
            ended own{};
            if (r % 2 == 0) {
                base = run_fed(read_floor, input, c->how, here, "/dev/null");
                own = run_fed(*c->p, input, c->how, here, "/dev/null");
            } else {
                own = run_fed(*c->p, input, c->how, here, "/dev/null");
                base = run_fed(read_floor, input, c->how, here, "/dev/null");
            }
            samples& s = got[c];
            s.wall.push_back(own.wall / base.wall);
            s.processor.push_back(own.processor / base.processor);
            s.seconds.push_back(own.wall);
        }
        std::fprintf(stderr, "  throughput repetition %d of %d done\n", r + 1, repetitions);
    }
    where.unpin_runner();
    for (bench_case* c : measured) {
        const samples& s = got[c];
        figures(*c).wall = median(s.wall);
        figures(*c).processor = median(s.processor);
        figures(*c).seconds = median(s.seconds);
        if (c->p == &paced_floor) figures(*c).pace_ns = pace[c->in];
    }
}

}  // namespace bench
