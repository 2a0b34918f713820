# SPDX-License-Identifier: MIT
# 32-bit ARM Linux as Debian's armhf: ARMv7 with hardware floating point
# (g++-arm-linux-gnueabihf), the tests under qemu-arm. It does not run on
# ARMv6 boards. The processor is named as the kernel of such a board names
# it (uname -m).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(numio_target arm-linux-gnueabihf)
set(numio_qemu_processor arm)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
