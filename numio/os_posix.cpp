// SPDX-License-Identifier: MIT
// The platform seam over POSIX: the only file of numio that calls the system.
#include "numio/os_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "numio/complete_write.h"
#include "numio/internal.h"
#include "numio/os.h"

namespace numio::os {
namespace {

constexpr int standard_input = 0;
constexpr int standard_output = 1;

// numio's end at exit (detail::end_at_exit), for a program that returns
// from main or calls exit() without finish: in the image's table of
// finalizers, which exit() runs, so that a start registers nothing and runs
// no constructor. finish and run_error end the process past it. It lives
// in the seam's own file, which every program links: a file of its own,
// which nothing refers to, would be left out of a static link.
[[gnu::destructor]] void end_at_exit() noexcept { detail::end_at_exit(); }

// What a read or a write returned, with errno on a failure.
call_attempt attempt_of(ssize_t result) noexcept {
    if (result >= 0) return call_attempt{static_cast<std::size_t>(result), 0, false};
    return call_attempt{0, errno, errno == EINTR};
}

}  // namespace

void prepare_process() noexcept {
    // A reader that has gone (SIGPIPE) or a file-size limit (SIGXFSZ) must
    // make the write fail with its code, not end the process unreported.
    // Blocked, the signals stay pending and harmless until the exit, and one
    // call blocks both: a system call fewer at every start than ignoring
    // each.
    sigset_t signals;
    (void)sigemptyset(&signals);
    (void)sigaddset(&signals, SIGPIPE);
    (void)sigaddset(&signals, SIGXFSZ);
    (void)sigprocmask(SIG_BLOCK, &signals, nullptr);
}

bool standard_input_available() noexcept { return fcntl(standard_input, F_GETFL) != -1; }

transfer read_input(unsigned char* block, std::size_t size) noexcept {
    const call_attempt attempt =
        retry_interrupted([block, size] { return attempt_of(read(standard_input, block, size)); });
    return {attempt.count, attempt.error};
}

// A closed descriptor is absent; one that fstat cannot describe, or a
// directory, is of unknown kind. Terminals and other character devices take
// each line at once; files, pipes, sockets and block devices (a disk)
// buffer it.
output_kind output_kind_of(int error, mode_t mode) noexcept {
    if (error != 0) return error == EBADF ? output_kind::absent : output_kind::unknown;
    if (S_ISCHR(mode)) return output_kind::character_device;
    if (S_ISREG(mode) || S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISBLK(mode)) {
        return output_kind::other;
    }
    return output_kind::unknown;
}

output_kind standard_output_kind() noexcept {
    struct stat status {};
    if (fstat(standard_output, &status) != 0) return output_kind_of(errno, 0);
    return output_kind_of(0, status.st_mode);
}

void release_standard_output() noexcept { (void)close(standard_output); }

int write_output(const unsigned char* bytes, std::size_t size) noexcept {
    return complete_write(bytes, size, EIO, [](const unsigned char* rest, std::size_t left) {
        return attempt_of(write(standard_output, rest, left));
    });
}

std::uint32_t code_address(const void* address) noexcept {
    const auto offset = reinterpret_cast<std::uintptr_t>(address) - image_start(address);
    const auto reduced = static_cast<std::uint32_t>(offset);
    return reduced != 0 ? reduced : 1;
}

void exit_process(int status) { _exit(status); }

}  // namespace numio::os
