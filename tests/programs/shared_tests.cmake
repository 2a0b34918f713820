# SPDX-License-Identifier: MIT
# The program tests that every system runs, each system through its own
# runner of tests/programs/runner.h: included by tests/programs and
# tests/windows.
set(NUMIO_SHARED_PROGRAM_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/rows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp)
