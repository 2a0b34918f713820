// SPDX-License-Identifier: MIT
// Start-up of the programs in two layouts, side by side: as built before
// hardening (static, at a fixed address) and hardened (static PIE, stack
// canaries). Each pair of runs goes to one processor, in a random order, and
// a repetition gives one ratio of medians; the figure is the median of those
// ratios. Minor page faults come with each run's rusage, so a difference in
// mappings shows apart from the time.
//
//   bench_layouts CPUS REPETITIONS RUNS DIR NAME BEFORE HARDENED [NAME BEFORE HARDENED...]
//
// CPUS: the processors to pin to, one per repetition in turn (e.g. 13,14);
// DIR: where the one-line inputs are written.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "files.h"
#include "launcher.h"
#include "median.h"

namespace {

struct program {
    std::string name;
    std::array<std::string, 2> paths;  // before, hardened
    std::string input;
};

struct sample {
    double seconds;
    long faults;
};

void pin(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<std::size_t>(cpu), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

// As the runner starts a program, with no environment: the start-up of the
// program's own image, its input opened before the clock starts.
sample run(const std::string& path, const std::string& input, int out) {
    const bench::descriptor in(open(input.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) bench::fail(input);
    const std::vector<std::string> argv{path};
    const bench::ended end = bench::run({.argv = argv,
                                         .input = in.get(),
                                         .output = out,
                                         .error = STDERR_FILENO,
                                         .empty_environment = true});
    if (end.status != 0) {
        std::fprintf(stderr, "bench_layouts: %s failed (status %d)\n", path.c_str(), end.status);
        std::exit(1);
    }
    return {end.wall, end.minor_faults};
}

double median(const std::vector<double>& values) { return bench::median(values).value_or(0); }

std::vector<int> parse_cpus(const char* text) {
    std::vector<int> cpus;
    for (const char* p = text; *p != '\0';) {
        char* end = nullptr;
        cpus.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != '\0') break;
    }
    return cpus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8 || (argc - 5) % 3 != 0) {
        std::fprintf(stderr,
                     "usage: bench_layouts CPUS REPETITIONS RUNS DIR NAME BEFORE HARDENED...\n");
        return 2;
    }
    const std::vector<int> cpus = parse_cpus(argv[1]);
    const int repetitions = std::max(1, std::atoi(argv[2]));
    const int runs = std::max(1, std::atoi(argv[3]));
    const std::string dir = argv[4];
    std::vector<program> programs;
    for (int at = 5; at + 2 < argc; at += 3) {
        program p{argv[at], {argv[at + 1], argv[at + 2]}, dir + "/layout-" + argv[at] + ".txt"};
        // One line that each program reads whole and answers.
        const char* line = p.name == "listmax" ? "2\r\n4 9\r\n" : "7 -3 12\r\n";
        std::FILE* f = std::fopen(p.input.c_str(), "wb");
        if (f == nullptr || std::fputs(line, f) < 0 || std::fclose(f) != 0) {
            std::perror(p.input.c_str());
            return 1;
        }
        programs.push_back(p);
    }
    const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::mt19937 order(20270103);

    std::printf(
        "\nStart-up, hardened (static PIE, stack canaries) over the layout before it\n"
        "(static, fixed address): medians of %d paired repetitions of %d runs each,\n"
        "pinned to processors %s; one-line input from a file, output to /dev/null.\n\n",
        repetitions, runs, argv[1]);
    std::printf("%-10s %12s %12s %8s %14s\n", "program", "before (us)", "hardened", "ratio",
                "minor faults");
    for (const program& p : programs) {
        std::vector<double> ratios;
        std::array<std::vector<double>, 2> all;
        std::array<long, 2> faults{};
        for (int r = 0; r < repetitions; ++r) {
            pin(cpus.empty() ? 0 : cpus[static_cast<std::size_t>(r) % cpus.size()]);
            std::array<std::vector<double>, 2> times;
            for (int i = 0; i < runs; ++i) {
                const bool hardened_first = (order() & 1U) != 0;
                for (int k = 0; k < 2; ++k) {
                    const int which = hardened_first ? 1 - k : k;
                    const sample s = run(p.paths[static_cast<std::size_t>(which)], p.input, out);
                    times[static_cast<std::size_t>(which)].push_back(s.seconds);
                    faults[static_cast<std::size_t>(which)] = s.faults;
                }
            }
            ratios.push_back(median(times[1]) / median(times[0]));
            for (int k = 0; k < 2; ++k)
                all[static_cast<std::size_t>(k)].push_back(
                    median(times[static_cast<std::size_t>(k)]));
        }
        std::printf("%-10s %12.1f %12.1f %8.3f %7ld / %-6ld\n", p.name.c_str(),
                    median(all[0]) * 1e6, median(all[1]) * 1e6, median(ratios), faults[0],
                    faults[1]);
    }
    return 0;
}
