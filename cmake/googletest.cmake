# SPDX-License-Identifier: MIT
# GoogleTest for the test suite. A native build takes the system's package;
# a cross build compiles the sources that Debian's googletest package puts
# under /usr/src/googletest with the cross compiler, so that the tests run
# on the target (under its emulator).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()

set(NUMIO_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH
  "GoogleTest sources to build for a cross-compiled test suite")
if(NOT EXISTS "${NUMIO_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "A cross build of the tests needs the GoogleTest sources in "
    "NUMIO_GOOGLETEST_SOURCE (${NUMIO_GOOGLETEST_SOURCE}); on Debian: apt-get install googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its own code, its own warnings: not ours to turn into errors. Only its own:
# the block keeps the setting from the tests that come after it.
block()
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory("${NUMIO_GOOGLETEST_SOURCE}" "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endblock()
# Newer releases give their targets the GTest:: names themselves.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
