// SPDX-License-Identifier: MIT
// The platform seam: the only operations of numio that reach the system.
// One source file a system implements them (numio/os_posix.cpp,
// numio/os_windows.cpp); tests link a scripted fake in their place. No
// system type crosses this line, and every code given back is the system's
// own error code, unchanged.
#ifndef NUMIO_OS_H
#define NUMIO_OS_H

#include <cstddef>
#include <cstdint>

namespace numio::os {

// What the standard output handle is, as far as output buffering cares.
enum class output_kind {
    absent,            // no handle at all
    character_device,  // a console, a terminal or a device: lines go out at once
    other,             // a file, a pipe, a socket: buffered until full or the end
    unknown,           // a handle of no known kind; released when classified
};

// One request's outcome: count bytes moved, or error != 0 (the system's
// error code) when the request failed.
struct transfer {
    std::size_t count;
    int error;
};

// Once, at the start: whatever the system needs so that a write to a pipe
// whose reader has gone, or past a file-size limit, fails with an error
// code instead of ending the process.
void prepare_process() noexcept;

// Whether the standard input handle can be had at all. An empty handle
// counts as had: its first request fails with the system's code.
bool standard_input_available() noexcept;

// One request for at most size bytes of standard input. Count 0 is the end
// of data; so is a pipe whose writer has gone, whichever way the system
// says it, and that is never an error.
transfer read_input(unsigned char* block, std::size_t size) noexcept;

// Classifies the standard output handle.
output_kind standard_output_kind() noexcept;

// Gives up a standard output handle of unknown kind.
void release_standard_output() noexcept;

// Hands size bytes to the standard output handle as one write, completing
// a write that the system takes only in part; 0 on success, or the
// system's error code. A pipe whose reader has gone is such a failure
// (never the end of the process), and so is a full disk.
int write_output(const unsigned char* bytes, std::size_t size) noexcept;

// The address that the function this is inlined into returns to. Every
// compiler that builds numio (GCC, Clang, MinGW-w64) gives it the same way.
[[gnu::always_inline]] inline const void* return_address() noexcept {
    return __builtin_return_address(0);
}

// A code address as an offset into the executable image, reduced to 32
// bits: the same on every run of one build wherever the image is loaded,
// and never 0.
std::uint32_t code_address(const void* address) noexcept;

// Ends the process with status as its exit status.
[[noreturn]] void exit_process(int status);

}  // namespace numio::os

#endif
