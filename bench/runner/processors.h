// SPDX-License-Identifier: MIT
// Where a pair of runs goes. Both members of a pair run on one processor:
// left to the scheduler, runs move between processors and meet different
// caches and clocks, and a ratio of two such runs moved by half between
// one benchmark run and the next.
#pragma once

#include <vector>

namespace bench {

struct placement {
    int reader;  // the processor of both runs of a pair
    int feeder;  // another one, for the process that fills a pipe
};

class processors {
  public:
    processors();
    // The two processors that were idle longest since the last choice, of
    // those the runner may use: on a shared machine, the ones least likely
    // to be taken from a run half-way.
    placement choose();
    // Moves the runner itself onto a processor, so that starting and
    // reaping a child stay there too, and lets it go anywhere again.
    void pin_runner(int processor) const;
    void unpin_runner() const;

  private:
    std::vector<int> allowed_;
    std::vector<unsigned long long> idle_;  // by processor number, at the last choice
};

}  // namespace bench
