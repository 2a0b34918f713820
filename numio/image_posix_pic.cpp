// SPDX-License-Identifier: MIT
// The image start of a numio built position-independent, which may be
// linked into a shared object, where the linker defines no
// __executable_start.
#include <dlfcn.h>

#include <cstdint>

#include "numio/os_posix.h"

// Weak: defined where numio is linked into an executable, as for the
// programs, and null in a shared object. Hidden, so that the linker settles
// it within the image it links: a shared object's reference left to the
// loader would take the start of an executable at a fixed address, and a
// check in the object would be counted from there, anew on every run.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" [[gnu::weak, gnu::visibility("hidden")]] const char __executable_start[];

std::uintptr_t numio::os::image_start(const void* address) noexcept {
    const auto executable = reinterpret_cast<std::uintptr_t>(__executable_start);
    if (executable != 0) return executable;
    // The start of whichever image holds the address: the executable for a
    // check of its own, a shared object for one of that object's.
    Dl_info image{};
    if (dladdr(address, &image) == 0) return 0;
    return reinterpret_cast<std::uintptr_t>(image.dli_fbase);
}
