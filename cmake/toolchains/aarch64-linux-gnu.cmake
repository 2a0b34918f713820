# SPDX-License-Identifier: MIT
# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu).
# Every executable is static, so qemu-aarch64 (Debian's qemu-user) runs the
# tests and the programs without a target C library to load.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(numio_target aarch64-linux-gnu)
# GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER ${numio_target}-gcc)
set(CMAKE_CXX_COMPILER ${numio_target}-g++)
# Debian's layout needs no find root: the cross compiler finds its C library
# in /usr/aarch64-linux-gnu itself, CMake looks for packages of the target
# under lib/aarch64-linux-gnu (the library architecture) of each prefix, and
# host programs (gzip, strace) are found as usual.

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest, test discovery and the program tests put this in front of every
# target executable they run.
find_program(NUMIO_QEMU qemu-aarch64)
if(NUMIO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMIO_QEMU})
else()
  message(WARNING "qemu-aarch64 not found (Debian: qemu-user): the build works, its tests cannot run")
endif()
