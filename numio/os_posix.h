// SPDX-License-Identifier: MIT
// What the POSIX seam makes of the system's answers, apart from the calls
// that get them, so that a test can give it every answer there is. Only
// numio/os_posix.cpp and its test include this: system types stay on this
// side of numio/os.h.
#ifndef NUMIO_OS_POSIX_H
#define NUMIO_OS_POSIX_H

#include <sys/types.h>

#include <cstdint>

#include "numio/os.h"

namespace numio::os {

// The kind of standard output from what fstat said of it: error, the errno
// of a failed call, or 0 and mode, the file's st_mode.
output_kind output_kind_of(int error, mode_t mode) noexcept;

// Where the image that holds the code at address was loaded, so that an
// address relative to it is the same on every run: the executable's first
// byte in a numio built for executables (numio/image_posix.cpp), and in
// one built position-independent, for shared objects too, the first byte
// of whichever image the address is in (numio/image_posix_pic.cpp).
std::uintptr_t image_start(const void* address) noexcept;

}  // namespace numio::os

#endif
