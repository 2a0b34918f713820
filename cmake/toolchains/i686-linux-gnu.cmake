# SPDX-License-Identifier: MIT
# 32-bit x86 Linux as Debian's i386, whose baseline is the i686 without SSE2
# (g++-i686-linux-gnu), the tests under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(numio_qemu_processor i386)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
