# SPDX-License-Identifier: MIT
# cmake -DCXX=<compiler> -DFLAGS=<flag;...> -DHEADER=<numio.h> -DINCLUDE=<dir>
#       -P language_check.cmake
#
# numio.h compiled on its own by the build's compiler, with FLAGS, the
# build's own for its target: as C++17 it stops at one error, its own,
# which names C++20; as C++20 it compiles without a warning under strict
# flags. Apart from the install's shell check, and run by every toolchain
# the project builds with, the cross and Windows ones among them.
foreach(variable CXX HEADER INCLUDE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "language_check.cmake: -D${variable}= is needed")
  endif()
endforeach()

# compile(STANDARD RESULT OUTPUT [FLAG...])
function(compile standard result_variable output_variable)
  execute_process(
    COMMAND ${CXX} ${FLAGS} -std=${standard} -fsyntax-only ${ARGN} -I${INCLUDE} -x c++ ${HEADER}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_variable} "${result}" PARENT_SCOPE)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

compile(c++17 result output)
string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${output}")
list(LENGTH errors count)
if(result EQUAL 0 OR NOT count EQUAL 1 OR NOT errors MATCHES "numio\\.h:.*C\\+\\+20")
  message(FATAL_ERROR "numio.h as C++17: status ${result}, ${count} errors, "
                      "not one of numio.h's that names C++20:\n${output}")
endif()
message(STATUS "as C++17: ${errors}")

compile(c++20 result output -Wall -Wextra -Wpedantic -Wconversion -Werror)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "numio.h as C++20: status ${result}:\n${output}")
endif()
message(STATUS "as C++20: no error and no warning")
