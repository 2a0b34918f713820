// SPDX-License-Identifier: MIT
#include "throughput.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "feeding.h"
#include "median.h"

namespace bench {

// Turns paired runs into relative figures: each repetition divides a case's wall and processor
// time by those of the floor run beside it, and the medians over the repetitions go into the
// case's got. Samples are keyed by the case's address, so reshuffling the list never mixes them.
// Nothing is written when the floor is not built or no case qualifies.
void measure_throughput(std::span<bench_case> cases, const std::string& dir, int repetitions,
                        processors& where) {
    // Pointers into the caller's span: shuffling reorders only this list.
    std::vector<bench_case*> measured;
    for (bench_case& c : cases) {
        if (c.what == kind::large && c.runs()) measured.push_back(&c);
    }
    if (!read_floor.built() || measured.empty()) return;
    struct samples {
        std::vector<double> wall, processor, seconds;
    };
    std::map<const bench_case*, samples> got;
    std::mt19937 order(20240601);
    for (int r = 0; r < repetitions; ++r) {
        // A new order each time, so that no case always follows the same one.
        std::shuffle(measured.begin(), measured.end(), order);
        for (bench_case* c : measured) {
            const std::string input = input_path(dir, *c->in);
            // Chosen once per pair, so both runs share one placement.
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
            // Divided within the pair, so a slowdown common to both runs cancels: 3.0 s over 2.0 s
            // gives 1.5.
            s.wall.push_back(own.wall / base.wall);
            s.processor.push_back(own.processor / base.processor);
            // Kept absolute, unlike the two ratios.
            s.seconds.push_back(own.wall);
        }
        std::fprintf(stderr, "  throughput repetition %d of %d done\n", r + 1, repetitions);
    }
    where.unpin_runner();
    for (bench_case* c : measured) {
        const samples& s = got[c];
        c->got.wall = median(s.wall);
        c->got.processor = median(s.processor);
        c->got.seconds = median(s.seconds);
    }
}

}  // namespace bench
