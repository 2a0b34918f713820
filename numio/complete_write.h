// SPDX-License-Identifier: MIT
// Completing one write-out over a system write that may take only part of
// what it is given, and making a call again that a signal interrupted: the
// one loop and the one retry rule that every platform layer uses, apart
// from the system call itself so that a test can script what that call does.
#ifndef NUMIO_COMPLETE_WRITE_H
#define NUMIO_COMPLETE_WRITE_H

#include <cstddef>

namespace numio::os {

// What one system read or write did: count bytes moved, or error != 0.
// interrupted marks a failure that is worth trying again at once (a signal
// came first).
struct call_attempt {
    std::size_t count;
    int error;
    bool interrupted;
};

// Without a signal handler of ours a system call is not interrupted, so a
// long run of interruptions means something below us is broken: give up
// and report it rather than spin.
inline constexpr int interrupted_call_retries = 1000;

// Makes call() again at once while a signal interrupts it, up to
// interrupted_call_retries times, and gives what the last call did. Every
// other failure, EAGAIN's among them, is the caller's to record: a call
// that would block is not made again.
template <typename Call>
call_attempt retry_interrupted(Call call) noexcept {
    call_attempt attempt = call();
    for (int retries = 0; attempt.interrupted && retries != interrupted_call_retries; ++retries) {
        attempt = call();
    }
    return attempt;
}

// A write that takes nothing without an error makes no progress: a long run
// of them means the same, so give up on it as well.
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
        const call_attempt attempt = retry_interrupted([&] { return write_once(bytes, size); });
        if (attempt.error != 0) return attempt.error;
        if (attempt.count != 0) {
            const std::size_t taken = attempt.count < size ? attempt.count : size;
            bytes += taken;
            size -= taken;
            stalls = 0;
        } else if (++stalls > stalled_write_retries) {
            return stalled_code;
        }
    }
    return 0;
}

}  // namespace numio::os

#endif
