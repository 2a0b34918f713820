# SPDX-License-Identifier: MIT
# s390x Linux (64-bit, big-endian) with Debian's cross compiler
# (g++-s390x-linux-gnu).
# Every executable is static, so qemu-s390x (Debian's qemu-user) runs the
# tests and the programs without a target C library to load.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(numio_target s390x-linux-gnu)
# GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER ${numio_target}-gcc)
set(CMAKE_CXX_COMPILER ${numio_target}-g++)
# Debian's layout needs no find root: the cross compiler finds its C library
# in /usr/s390x-linux-gnu itself, CMake looks for packages of the target
# under lib/s390x-linux-gnu (the library architecture) of each prefix, and
# host programs (gzip, strace) are found as usual.

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest, test discovery and the program tests put this in front of every
# target executable they run.
find_program(NUMIO_QEMU qemu-s390x)
if(NUMIO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMIO_QEMU})
else()
  message(WARNING "qemu-s390x not found (Debian: qemu-user): the build works, its tests cannot run")
endif()
