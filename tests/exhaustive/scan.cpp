// SPDX-License-Identifier: MIT
// One token kernel under a name of its own, so that one executable
// holds every kernel that the processor runs: built once a kernel, with that kernel's folder on the
// include path, its scan_token renamed by the build (each kernel's inline definition would
// otherwise be the one function of the same name) and this wrapper named NUMIO_SCAN_WITH
// (tests/exhaustive/CMakeLists.txt).
#include "kernel.h"
#include "kernels.h"

numio::detail::token_scan exhaustive::NUMIO_SCAN_WITH(const unsigned char* token) noexcept {
    return numio::detail::scan_token(token);
}
