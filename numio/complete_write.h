// SPDX-License-Identifier: MIT
// Completing one write-out over a system write that may take only part of
// what it is given: the one loop that every platform layer uses, apart from
// the system call itself so that a test can script what that call does.
#ifndef NUMIO_COMPLETE_WRITE_H
#define NUMIO_COMPLETE_WRITE_H

#include <cstddef>

namespace numio::os {

// What one system write did: count bytes taken, or error != 0. interrupted
// marks a failure that is worth trying again at once (a signal came first).
struct write_attempt {
    std::size_t count;
    int error;
    bool interrupted;
};

// Without a signal handler of ours a write is not interrupted, and a write
// that takes nothing makes no progress: a long run of either means
// something below us is broken, so give up and report it rather than spin.
inline constexpr int stalled_write_retries = 1000;

// Writes all size bytes with write_once(bytes, size), resuming after a
// partial write where it stopped, so that each byte goes out once and in
// order. 0 on success; otherwise the system's code of the failure, or
// stalled_code when the system keeps taking nothing without an error.
template <typename WriteOnce>
int complete_write(const unsigned char* bytes, std::size_t size, int stalled_code,
                   WriteOnce write_once) noexcept {
    int stalls = 0;
    while (size != 0) {
        const write_attempt attempt = write_once(bytes, size);
        if (attempt.error == 0 && attempt.count != 0) {
            const std::size_t taken = attempt.count < size ? attempt.count : size;
            bytes += taken;
            size -= taken;
            stalls = 0;
            continue;
        }
        if (attempt.error != 0 && !attempt.interrupted) return attempt.error;
        if (++stalls > stalled_write_retries)
            return attempt.error != 0 ? attempt.error : stalled_code;
    }
    return 0;
}

}  // namespace numio::os

#endif
