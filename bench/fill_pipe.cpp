// SPDX-License-Identifier: MIT
// Fills a pipe for the runs that read one, as the program at the head of a
// batch pipeline does: copies standard input to standard output in large
// writes. A reader that stops before the end ends it quietly.
#include <unistd.h>

#include <cerrno>
#include <csignal>

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    static char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0 ? 0 : 1;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(1, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno == EPIPE ? 0 : 1;
            done += put;
        }
    }
}
