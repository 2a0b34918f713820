# SPDX-License-Identifier: MIT
# numio_discover_unit_tests(<target> [TEST_PREFIX <prefix>]): the GoogleTest
# cases of a unit-test executable as tests of label unit.
#
# Run natively, each case is a test of its own, as gtest_discover_tests makes
# them. Under an emulator (qemu-user, Wine) each test suite is one test that
# runs its cases in one process: a case costs microseconds, an emulated
# process start tens to hundreds of milliseconds, and the token tables alone
# are some 300 cases. A failing suite's output names the failing case. Unit
# tests do not skip; a case that does fails its suite, so that nothing is
# skipped unseen.
include(GoogleTest)

function(numio_discover_unit_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX" "")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    gtest_discover_tests(${target} TEST_PREFIX "${arg_TEST_PREFIX}"
      PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
    return()
  endif()

  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  set(settings "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_settings.cmake")
  # The emulator is a command of several words: the listing script takes
  # it, and what else it needs, from a file rather than from its command line.
  file(GENERATE OUTPUT "${settings}" CONTENT
    "set(emulator [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
set(executable [==[$<TARGET_FILE:${target}>]==])
set(prefix [==[${arg_TEST_PREFIX}]==])
set(working_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(output [==[${suites}]==])
")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-Dsettings=${settings}"
      -P "${PROJECT_SOURCE_DIR}/cmake/unit_test_suites.cmake"
    BYPRODUCTS "${suites}"
    VERBATIM)
  file(WRITE "${include}"
    "if(EXISTS [==[${suites}]==])\n"
    "  include([==[${suites}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
