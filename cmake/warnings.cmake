# SPDX-License-Identifier: MIT
# The warnings every target of this project gets, and nothing imported:
# GCC's and Clang's, the only compilers that build numio (its token kernel
# uses their inline assembly). Whether they are errors is
# CMAKE_COMPILE_WARNING_AS_ERROR, which CI turns on and a user's build
# leaves off.
add_library(numio_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(numio_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wcast-qual -Wold-style-cast -Wnon-virtual-dtor -Wimplicit-fallthrough)
endif()
