// SPDX-License-Identifier: MIT
// The read floor at another program's pace: the same 128-byte requests,
// and after each one a wait on the clock of the given nanoseconds per 128
// bytes delivered, doing nothing with the bytes. Through a pipe, the
// process that fills it is woken once a page that the reader drains, and
// what a wake-up costs grows with the reader's time per page; paced as
// listmax is, this floor pays what listmax pays for its pace alone.
//
//   paced_floor NANOSECONDS
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

std::int64_t clock_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t pace = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 0;
    char block[128];
    for (;;) {
        const ssize_t got = read(0, block, sizeof block);
        if (got <= 0) break;
        const std::int64_t until = clock_now() + pace * got / 128;
        while (clock_now() < until) {
        }
    }
    return 0;
}
