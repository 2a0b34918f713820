// SPDX-License-Identifier: MIT
// The programs the benchmark runs: ours, the floors and the peers.
#pragma once

#include <string>
#include <vector>

namespace bench {

enum class role {
    ours,     // built on numio: its input path is counted, its image and memory held to targets
    floor,    // a floor or peer built here
    foreign,  // a system tool: its image is not ours to measure
};

struct program {
    std::string label;
    std::vector<std::string> argv;  // empty, or an empty path: not built here
    role what;

    bool built() const { return !argv.empty() && !argv[0].empty(); }
};

// Paths are compiled in by CMake, but for the builds of other kernels,
// which bench/run makes in build trees of their own and names on the
// command line.
extern program no_library;
extern program no_library_again;
extern program empty_musl;
extern program empty_system;
extern program read_floor;
// The read floor at listmax's own pace on the same input, which the runner
// measures and passes to it before each run.
extern program paced_floor;
extern program digitsum;
extern program listmax;
extern program max3;
extern program listmax_portable;
extern program listmax_words;
// listmax as built from another revision, the one this one is judged
// against: bench/run names it on the command line.
extern program listmax_before;
extern program scanf_peer;
extern program iostream_peer;
extern program awk_peer;
// Not measured: the process that fills a pipe for the runs that read one.
extern program pipe_filler;

}  // namespace bench
