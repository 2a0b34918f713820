# SPDX-License-Identifier: MIT
# What the Linux cross builds share, included by each processor's toolchain
# file once it has set CMAKE_SYSTEM_PROCESSOR: Debian's cross compiler for
# <processor>-linux-gnu, and qemu-user's emulator qemu-<processor>. A
# processor whose compiler or emulator is named otherwise sets numio_target
# (the compiler's triplet) or numio_qemu_processor first.
# Every executable is static, so the emulator runs the tests and the
# programs without a target C library to load.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT numio_target)
  set(numio_target ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
endif()
if(NOT numio_qemu_processor)
  set(numio_qemu_processor ${CMAKE_SYSTEM_PROCESSOR})
endif()
# GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER ${numio_target}-gcc)
set(CMAKE_CXX_COMPILER ${numio_target}-g++)
# Debian's layout needs no find root: the cross compiler finds its C library
# in /usr/<target> itself, CMake looks for packages of the target under
# lib/<target> (the library architecture) of each prefix, and host programs
# (gzip, strace) are found as usual.

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest, test discovery and the program tests put this in front of every
# target executable they run.
find_program(NUMIO_QEMU qemu-${numio_qemu_processor})
if(NUMIO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMIO_QEMU})
else()
  message(WARNING "qemu-${numio_qemu_processor} not found (Debian: qemu-user): "
                  "the build works, its tests cannot run")
endif()
