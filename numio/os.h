// The platform seam: the only operations of numio that reach the system.
// numio/os_posix.cpp implements them over POSIX; tests link a scripted fake
// in its place. No system type crosses this line.
#ifndef NUMIO_OS_H
#define NUMIO_OS_H

#include <cstddef>
#include <cstdint>

namespace numio::os {

// What the standard output handle is, as far as output buffering cares.
enum class output_kind {
    absent,            // no handle at all
    character_device,  // a terminal or a device: lines go out at once
    other,             // a file, a pipe, a socket: buffered until full or the end
    unknown,           // a handle that cannot take output as a stream
};

// One request's outcome: count bytes moved, or error != 0 (the system's own
// code, unchanged) when the request failed.
struct transfer {
    std::size_t count;
    int error;
};

// Once, before anything else: a write to a pipe whose reader has gone, or
// past a file-size limit, must fail with an error instead of ending the
// process.
void prepare_process() noexcept;

// Whether the standard input handle can be had at all.
bool standard_input_available() noexcept;

// One request for at most size bytes of standard input; count 0 is the end
// of data.
transfer read_input(unsigned char* block, std::size_t size) noexcept;

// Classifies the standard output handle.
output_kind standard_output_kind() noexcept;

// Gives up a standard output handle of unknown kind.
void release_standard_output() noexcept;

// Hands size bytes to the standard output handle as one write; 0 on
// success, or the system's code of the failure.
int write_output(const unsigned char* bytes, std::size_t size) noexcept;

// A code address reduced to 32 bits, stable across runs of one build and
// never 0.
std::uint32_t code_address(const void* address) noexcept;

[[noreturn]] void exit_process(int status);

}  // namespace numio::os

#endif
