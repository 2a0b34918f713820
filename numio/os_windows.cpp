// SPDX-License-Identifier: MIT
// The platform seam over the Windows console services: the only file of
// numio that includes <windows.h>.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "numio/complete_write.h"
#include "numio/internal.h"
#include "numio/os.h"

// The image's own first byte, from the linker: code addresses relative to it
// stay the same wherever the loader put the image.
extern "C" const IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier)

namespace numio::os {
namespace {

// Both standard handles are asked for at every use, as the system keeps
// them: nothing here can go stale, and a request costs more than the look-up.
HANDLE standard_input() noexcept { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standard_output() noexcept { return GetStdHandle(STD_OUTPUT_HANDLE); }

// Requests are at most a block or a buffer, 128 bytes, far inside a DWORD.
DWORD request_size(std::size_t size) noexcept { return static_cast<DWORD>(size); }

int last_error() noexcept { return static_cast<int>(GetLastError()); }

// numio's end at exit (detail::end_at_exit), for a program that returns
// from main or calls exit() without finish: in the image's table of
// finalizers, which exit() runs, so that a start registers nothing and runs
// no constructor. finish and run_error end the process past it. It lives
// in the seam's own file, which every program links: a file of its own,
// which nothing refers to, would be left out of a static link.
[[gnu::destructor]] void end_at_exit() noexcept { detail::end_at_exit(); }

}  // namespace

// A write to a pipe whose reader has gone fails with ERROR_NO_DATA, and no
// file-size limit ends a process: there is nothing to prepare.
void prepare_process() noexcept {}

// INVALID_HANDLE_VALUE is the system's "no handle"; a null handle is the
// empty one, whose first ReadFile fails with ERROR_INVALID_HANDLE.
bool standard_input_available() noexcept { return standard_input() != INVALID_HANDLE_VALUE; }

transfer read_input(unsigned char* block, std::size_t size) noexcept {
    DWORD got = 0;
    if (ReadFile(standard_input(), block, request_size(size), &got, nullptr) != 0) {
        return {got, 0};
    }
    // The writer of a pipe has gone: that is how a pipe ends here.
    if (GetLastError() == ERROR_BROKEN_PIPE) return {0, 0};
    return {0, last_error()};
}

output_kind standard_output_kind() noexcept {
    HANDLE output = standard_output();
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return output_kind::absent;
    switch (GetFileType(output)) {
        case FILE_TYPE_CHAR: return output_kind::character_device;
        case FILE_TYPE_DISK:
        case FILE_TYPE_PIPE:
        case FILE_TYPE_REMOTE: return output_kind::other;
        default: return output_kind::unknown;
    }
}

void release_standard_output() noexcept { (void)CloseHandle(standard_output()); }

int write_output(const unsigned char* bytes, std::size_t size) noexcept {
    HANDLE output = standard_output();
    // ERROR_WRITE_FAULT for a handle that keeps taking nothing without
    // saying why: a pipe in no-wait mode whose reader never reads.
    return complete_write(
        bytes, size, ERROR_WRITE_FAULT, [output](const unsigned char* rest, std::size_t left) {
            DWORD written = 0;
            if (WriteFile(output, rest, request_size(left), &written, nullptr) != 0) {
                return call_attempt{written, 0, false};
            }
            return call_attempt{0, last_error(), false};
        });
}

std::uint32_t code_address(const void* address) noexcept {
    const auto offset =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(&__ImageBase);
    const auto reduced = static_cast<std::uint32_t>(offset);
    return reduced != 0 ? reduced : 1;
}

void exit_process(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace numio::os
