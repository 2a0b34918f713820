// SPDX-License-Identifier: MIT
// Runs the programs, the floors and the peers side by side and prints tables
// of ratios. The machine is noisy, so every time is a median of ratios
// paired within one repetition, never an absolute time.
//
//   bench_runner [--portable LISTMAX] [--swar LISTMAX] [--before LISTMAX] DIR
//                REPETITIONS [PARTS]
//
// DIR holds the inputs that bench_generate wrote; REPETITIONS has no
// default here, bench/run gives the one default; PARTS picks among
// instructions, throughput and startup (all by default). Program paths are
// compiled in by CMake; an empty path is a program this build has not got.
// --portable and --swar name listmax as built with that kernel (the option
// NUMIO_KERNEL), each in a build tree of its own; --before, listmax as built
// from the revision that this one is judged against.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cases.h"
#include "instructions.h"
#include "memory.h"
#include "outputs.h"
#include "processors.h"
#include "startup.h"
#include "tables.h"
#include "targets.h"
#include "throughput.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: bench_runner [--portable LISTMAX] [--swar LISTMAX] [--before LISTMAX] "
                 "DIR REPETITIONS [PARTS]\n"
                 "PARTS: any of instructions,throughput,startup (default all)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bench;
    int at = 1;
    for (; at + 1 < argc; at += 2) {
        const std::string_view option = argv[at];
        if (option == "--portable") {
            listmax_portable.argv = {argv[at + 1]};
        } else if (option == "--swar") {
            listmax_words.argv = {argv[at + 1]};
        } else if (option == "--before") {
            listmax_before.argv = {argv[at + 1]};
        } else {
            break;
        }
    }
    if (at + 1 >= argc || argv[at][0] == '-') return usage();
    const std::string dir = argv[at];
    const int repetitions = static_cast<int>(std::max(1L, std::strtol(argv[at + 1], nullptr, 10)));
    const std::string parts = at + 2 < argc ? argv[at + 2] : "instructions,throughput,startup";
    const bool counted = parts.find("instructions") != std::string::npos;
    const bool timed_large = parts.find("throughput") != std::string::npos;
    const bool timed_startup = parts.find("startup") != std::string::npos;
    constexpr int startup_runs = 1000;

    const std::span<bench_case> cases = all_cases();
    processors where;
    bool outputs_right = true;
    if (counted) {
        std::fprintf(stderr, "bench: instructions (callgrind)\n");
        count_instructions(cases, dir);
    }
    if (timed_large) {
        std::fprintf(stderr, "bench: throughput\n");
        outputs_right &= check_outputs(cases, kind::large, dir, where);
        measure_throughput(cases, dir, repetitions, where);
    }
    if (timed_startup) {
        std::fprintf(stderr, "bench: start-up\n");
        outputs_right &= check_outputs(cases, kind::startup, dir, where);
        measure_startup(cases, kind::startup, dir, repetitions, startup_runs, where);
        outputs_right &= check_outputs(cases, kind::count, dir, where);
        measure_startup(cases, kind::count, dir, repetitions, startup_runs, where);
    }
    measure_memory(cases, dir);

    std::printf("\nThe programs are linked against %s.\n", NUMIO_BENCH_PROGRAMS_LINKED);
    const printing how{dir, repetitions, startup_runs, timed_large, timed_startup, counted};
    print_throughput(cases, how);
    print_startup(cases, how);
    print_targets(cases);
    if (!outputs_right) {
        std::printf("\nSOME OUTPUTS WERE WRONG: see above\n");
        return 1;
    }
    return 0;
}
