# SPDX-License-Identifier: MIT
# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu), the
# tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
