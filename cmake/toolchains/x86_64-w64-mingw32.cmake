# SPDX-License-Identifier: MIT
# Windows x86-64 with MinGW-w64 (Debian's g++-mingw-w64-x86-64), the tests
# under Wine's 64-bit loader (wine64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include("${CMAKE_CURRENT_LIST_DIR}/windows-mingw.cmake")
