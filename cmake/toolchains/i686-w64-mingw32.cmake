# SPDX-License-Identifier: MIT
# 32-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-i686), the tests
# under Wine's 32-bit loader in a 32-bit prefix (Debian: wine32:i386, after
# dpkg --add-architecture i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
include("${CMAKE_CURRENT_LIST_DIR}/windows-mingw.cmake")
