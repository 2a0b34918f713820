# SPDX-License-Identifier: MIT
# The token kernel: a plain token is found and converted by the kernel of
# the target processor, one folder a kernel (numio/kernel/<name>/): sse2 on
# x86-64, swar (eight bytes a word) on other 64-bit processors, portable (a
# byte at a time) anywhere. 32-bit processors take the portable one: there
# a 64-bit word is two registers, and the swar kernel takes more
# instructions a byte than the portable one (measured on i386); i386 has
# no SSE2 in Debian's baseline. NUMIO_KERNEL (CMakeLists.txt) names one
# instead of the best.
#
# Sets NUMIO_RUNNABLE_KERNELS, every kernel that this processor runs, best
# first (the tests and fuzzers hold each of them), and NUMIO_TOKEN_KERNEL,
# the one that the library and the programs are built with.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" numio_processor)
set(NUMIO_RUNNABLE_KERNELS portable)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(PREPEND NUMIO_RUNNABLE_KERNELS swar)
  if(numio_processor MATCHES "^(x86_64|amd64|x64)$")
    list(PREPEND NUMIO_RUNNABLE_KERNELS sse2)
  endif()
endif()
if(NUMIO_KERNEL STREQUAL "auto")
  list(GET NUMIO_RUNNABLE_KERNELS 0 NUMIO_TOKEN_KERNEL)
elseif(NUMIO_KERNEL IN_LIST NUMIO_RUNNABLE_KERNELS)
  set(NUMIO_TOKEN_KERNEL ${NUMIO_KERNEL})
else()
  message(FATAL_ERROR "NUMIO_KERNEL=${NUMIO_KERNEL}: this processor runs ${NUMIO_RUNNABLE_KERNELS}")
endif()
message(STATUS "numio: token kernel ${NUMIO_TOKEN_KERNEL} for ${CMAKE_SYSTEM_PROCESSOR}")
