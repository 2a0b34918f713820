// SPDX-License-Identifier: MIT
// The one way the runner starts a program: its standard streams put in
// place, pinned to one processor if asked, and, if asked, stopped on its
// way out so that its own peak memory can be read.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

struct launch {
    const std::vector<std::string>& argv;  // argv[0] is a path or a name to find in PATH
    int input;                             // descriptors for the three streams
    int output;
    int error;
    int processor = -1;  // the one processor it may run on; -1: any
    // The rusage of a child counts the memory of the process that started
    // it, so a watched child is stopped as it exits and its own high-water
    // mark read from /proc.
    bool watch_memory = false;
    bool empty_environment = false;  // else the runner's own
};

struct started {
    pid_t pid;
    double at;  // on the monotonic clock
    bool watched;
};

struct ended {
    int status;        // the exit status, or 128 + the signal that ended it
    double wall;       // seconds from the start to the end
    double processor;  // user and system time: not the time a busy machine kept it waiting
    long peak_kib;     // of a watched child, else -1
    long minor_faults;
};

// Starts the program and returns once it runs the program's image.
started start(const launch& what);
ended wait_for(const started& child);
inline ended run(const launch& what) { return wait_for(start(what)); }

double now();

}  // namespace bench
