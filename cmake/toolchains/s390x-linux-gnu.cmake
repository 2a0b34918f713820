# SPDX-License-Identifier: MIT
# s390x Linux (64-bit, big-endian) with Debian's cross compiler
# (g++-s390x-linux-gnu), the tests under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
