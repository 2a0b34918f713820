// SPDX-License-Identifier: MIT
#include "instructions.h"

#include <cstdio>
#include <vector>

#include "callgrind.h"
#include "files.h"
#include "launcher.h"

namespace bench {

namespace {

// Counts do not depend on the load, so runs overlap, but no more of them
// than a shared machine's fair part.
constexpr std::size_t at_once = 8;

struct counting {
    bench_case* c;
    started child;
    std::string out;
};

void collect(counting& counted) {
    (void)wait_for(counted.child);
    const callgrind_counts counts = read_callgrind(counted.out, reader_function);
    if (!counts.total) {
        std::printf("callgrind gave no count for %s on %s\n", counted.c->row_label().c_str(),
                    counted.c->in->title);
        return;
    }
    figures(*counted.c).instructions = counts.total;
    if (counted.c->p->what == role::ours) figures(*counted.c).reader = counts.function;
}

}  // namespace

void count_instructions(std::span<bench_case> cases, const std::string& dir) {
    std::vector<counting> running;
    std::size_t next = 0;
    for (bench_case& c : cases) {
        // A pipe under callgrind is always full: it would count what the
        // file's row counts. The paced floor's count is the read floor's
        // and its wait's.
        if (c.what == kind::count || c.how == feed::pipe || c.p == &paced_floor || !c.runs())
            continue;
        const std::string name = dir + "/callgrind_" + std::to_string(next++);
        std::vector<std::string> argv = {"valgrind", "--tool=callgrind",
                                         "--callgrind-out-file=" + name + ".out"};
        argv.insert(argv.end(), c.p->argv.begin(), c.p->argv.end());
        const descriptor in = open_for_reading(counted_path(dir, c));
        const descriptor out = open_for_writing("/dev/null");
        const descriptor log = open_for_writing(name + ".log");
        if (running.size() == at_once) {
            collect(running.front());
            running.erase(running.begin());
        }
        running.push_back({&c, start({argv, in.get(), out.get(), log.get()}), name + ".out"});
    }
    for (counting& each : running)
        collect(each);
}

}  // namespace bench
