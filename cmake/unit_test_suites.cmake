# SPDX-License-Identifier: MIT
# cmake -Dsettings=<file> -P unit_test_suites.cmake, where the file sets
# emulator, executable, prefix, working_directory and output.
# Lists the test suites of a GoogleTest executable under its emulator and
# writes one ctest test per suite to the output file (see unit_tests.cmake).
include("${settings}")
execute_process(
  COMMAND ${emulator} "${executable}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${executable} --gtest_list_tests: ${status}\n${listing}${errors}")
endif()
# A suite's line starts in the first column and its name ends in a dot;
# the cases below it are indented.
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." heads "${listing}")
if(NOT heads)
  message(FATAL_ERROR "${executable} lists no test suite:\n${listing}")
endif()

set(command "")
foreach(word IN LISTS emulator)
  string(APPEND command " [==[${word}]==]")
endforeach()
string(APPEND command " [==[${executable}]==]")

set(script "")
foreach(head IN LISTS heads)
  string(REGEX REPLACE "^\n?(.*)\\.$" "\\1" suite "${head}")
  set(name "${prefix}${suite}")
  string(APPEND script
    "add_test([==[${name}]==]${command} [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS unit\n"
    "  WORKING_DIRECTORY [==[${working_directory}]==]\n"
    "  FAIL_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endforeach()
file(WRITE "${output}" "${script}")
