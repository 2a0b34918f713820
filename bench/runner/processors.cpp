// SPDX-License-Identifier: MIT
#include "processors.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files.h"

namespace bench {

namespace {

// Idle time (idle and waiting for input or output) of every processor so
// far, in clock ticks, by processor number, from /proc/stat.
std::vector<unsigned long long> idle_times() {
    std::vector<unsigned long long> idle;
    std::FILE* f = std::fopen("/proc/stat", "r");
    if (f == nullptr) return idle;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // The per-processor lines stand together at the top of /proc/stat, so the first line of
        // another sort ends the reading.
        if (std::strncmp(line, "cpu", 3) != 0) break;
        unsigned number = 0;
        unsigned long long user = 0, nice = 0, system = 0, rest = 0, waiting = 0;
        if (std::sscanf(line, "cpu%u %llu %llu %llu %llu %llu", &number, &user, &nice, &system,
                        &rest, &waiting) != 6)
            continue;  // the first line: all processors together
        if (idle.size() <= number) idle.resize(number + 1);
        idle[number] = rest + waiting;
    }
    std::fclose(f);
    return idle;
}

}  // namespace

// The mask is read once, before pin_runner can narrow it, and unpin_runner later restores it. If
// it cannot be read, allowed_ stays empty and choose answers -1 for both places, which means any
// processor.
processors::processors() : idle_(idle_times()) {
    cpu_set_t mine{};
    if (sched_getaffinity(0, sizeof mine, &mine) == 0) {
        for (int n = 0; n < CPU_SETSIZE; ++n) {
            if (CPU_ISSET(static_cast<unsigned>(n), &mine)) allowed_.push_back(n);
        }
    }
}

placement processors::choose() {
    const std::vector<unsigned long long> idle = idle_times();
    auto idle_since = [&](int n) {
        const auto at = static_cast<std::size_t>(n);
        const unsigned long long then = at < idle_.size() ? idle_[at] : 0;
        // The counts are unsigned, so a count that fell or is missing now gives 0 instead of
        // wrapping: 900 then 1500 gives 600, 1500 then 1490 gives 0.
        return at < idle.size() && idle[at] > then ? idle[at] - then : 0ULL;
    };
    std::vector<int> order = allowed_;
    // Longest idle first; the stable sort leaves equals in rising processor number.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return idle_since(a) > idle_since(b); });
    // Replaced only after the sort, whose comparisons still read the previous counts.
    idle_ = idle;
    if (order.empty()) return {-1, -1};
    // With a single processor allowed, reader and feeder share it.
    return {order[0], order.size() > 1 ? order[1] : order[0]};
}

void processors::pin_runner(int processor) const {
    if (processor < 0) return;
    cpu_set_t one{};
    CPU_ZERO(&one);
    CPU_SET(static_cast<unsigned>(processor), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) fail("sched_setaffinity");
}

// Goes back to the processors allowed at construction, not to every one in the machine.
void processors::unpin_runner() const {
    cpu_set_t all{};
    CPU_ZERO(&all);
    for (int n : allowed_)
        CPU_SET(static_cast<unsigned>(n), &all);
    if (!allowed_.empty() && sched_setaffinity(0, sizeof all, &all) != 0) fail("sched_setaffinity");
}

}  // namespace bench
