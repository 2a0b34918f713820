# SPDX-License-Identifier: MIT
# 64-bit RISC-V Linux with Debian's cross compiler (g++-riscv64-linux-gnu),
# the tests under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
