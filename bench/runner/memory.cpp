// SPDX-License-Identifier: MIT
#include "memory.h"

#include "files.h"
#include "launcher.h"

namespace bench {

// Gives each start-up case that can run a peak memory figure by one more run of its program,
// watched by the launcher, on the largest file-fed input found outside the count cases. A tie
// keeps the earlier input.
void measure_memory(std::span<bench_case> cases, const std::string& dir) {
    for (bench_case& row : cases) {
        if (row.what != kind::startup || !row.runs()) continue;
        const input* largest = row.in;
        for (const bench_case& c : cases) {
            if (c.p == row.p && c.what != kind::count && c.how == feed::file &&
                file_size(input_path(dir, *c.in)) > file_size(input_path(dir, *largest)))
                largest = c.in;
        }
        const descriptor in = open_for_reading(input_path(dir, *largest));
        const descriptor out = open_for_writing("/dev/null");
        // The -1 pins no processor; true asks for the peak.
        const ended run_end = run({row.p->argv, in.get(), out.get(), out.get(), -1, true});
        if (run_end.peak_kib >= 0) figures(row).peak_kib = run_end.peak_kib;
        figures(row).peak_on = largest;
    }
}

}  // namespace bench
