// SPDX-License-Identifier: MIT
// The image start of numio in an executable, as the programs link it.
#include <cstdint>

#include "numio/os_posix.h"

// The first byte of the executable image, from the linker: code addresses
// relative to it stay the same whichever address the image was loaded at.
extern "C" const char __executable_start[];  // NOLINT(bugprone-reserved-identifier)

std::uintptr_t numio::os::image_start(const void* /*address*/) noexcept {
    return reinterpret_cast<std::uintptr_t>(__executable_start);
}
