# SPDX-License-Identifier: MIT
# Every build of numio's sources, made by one function from what varies:
#
#   numio_add_variant(<name> SEAM <posix|windows|fake> KERNEL <kernel> [MUSL]
#                     [SHARED] [FLAGS <set> <option>...])
#
# a static library <name> of numio, or with SHARED a shared one of
# position-independent objects
# - over the system seam numio/os_<seam>.cpp, or over the scripted platform
#   of tests/fake_os.h (fake) for the tests and fuzzers. The fake ends a
#   "process" by throwing, so a variant over it keeps exception support; one
#   over a system has none: nothing in numio throws, and a static program
#   then links no unwinder;
# - with the token kernel of numio/kernel/<kernel>/, which only the input
#   path (input.cpp, token_ahead.cpp) sees; a variant over the fake gives it to what links it too (the
#   kernel's own tests);
# - against musl's headers (cmake/musl.cmake) instead of the system's C
#   library;
# - with further compile options, under the name of their set.
#
# A source is compiled once for each way of building it: variants that
# differ only in their kernel share everything but the input path, and
# variants over the same seam share the seam.
#
# NUMIO_SYSTEM_SEAM is the seam of the system that the build is for.
if(WIN32)
  set(NUMIO_SYSTEM_SEAM windows)
else()
  set(NUMIO_SYSTEM_SEAM posix)
endif()

# numio/version.h, from project(VERSION): numio.h includes it, here from
# the build tree and installed beside it.
set(NUMIO_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include")
configure_file("${PROJECT_SOURCE_DIR}/numio/version.h.in"
  "${NUMIO_GENERATED_INCLUDE_DIR}/numio/version.h" @ONLY)

# The sources that are the same whatever the kernel and the seam.
set(numio_common_sources conversion.cpp output.cpp report_line.cpp runtime.cpp)
list(TRANSFORM numio_common_sources PREPEND "${PROJECT_SOURCE_DIR}/numio/")

function(numio_add_variant name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MUSL;SHARED" "SEAM;KERNEL" "FLAGS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "numio_add_variant(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_SEAM STREQUAL "fake")
    set(seam_source "${PROJECT_SOURCE_DIR}/tests/fake_os.cpp")
    set(way scripted)
    set(options "")
  elseif(arg_SEAM MATCHES "^(posix|windows)$")
    set(seam_source "${PROJECT_SOURCE_DIR}/numio/os_${arg_SEAM}.cpp")
    # Where a report address counts from: the executable's start, or, built
    # position-independent, the start of the image that holds the check.
    if(arg_SEAM STREQUAL "posix" AND (arg_SHARED OR CMAKE_POSITION_INDEPENDENT_CODE))
      list(APPEND seam_source "${PROJECT_SOURCE_DIR}/numio/image_posix_pic.cpp")
    elseif(arg_SEAM STREQUAL "posix")
      list(APPEND seam_source "${PROJECT_SOURCE_DIR}/numio/image_posix.cpp")
    endif()
    set(way native)
    set(options -fno-exceptions -fno-rtti)
  else()
    message(FATAL_ERROR "numio_add_variant(${name}): SEAM posix, windows or fake, not '${arg_SEAM}'")
  endif()
  if(NOT arg_KERNEL IN_LIST NUMIO_RUNNABLE_KERNELS)
    message(FATAL_ERROR "numio_add_variant(${name}): KERNEL '${arg_KERNEL}'; "
                        "this processor runs ${NUMIO_RUNNABLE_KERNELS}")
  endif()
  if(arg_MUSL)
    if(NOT NUMIO_MUSL_FOUND)
      message(FATAL_ERROR "numio_add_variant(${name}): MUSL, but musl was not found")
    endif()
    string(PREPEND way musl_)
  endif()
  set(type STATIC)
  if(arg_SHARED)
    set(type SHARED)
    string(PREPEND way pic_)
  endif()
  # A set of flags is known by its name: one name, one set.
  if(arg_FLAGS)
    list(POP_FRONT arg_FLAGS set_name)
    get_property(known GLOBAL PROPERTY numio_flags_${set_name} SET)
    get_property(known_options GLOBAL PROPERTY numio_flags_${set_name})
    if(NOT known)
      set_property(GLOBAL PROPERTY numio_flags_${set_name} "${arg_FLAGS}")
    elseif(NOT known_options STREQUAL "${arg_FLAGS}")
      message(FATAL_ERROR "numio_add_variant(${name}): FLAGS ${set_name} were '${known_options}', "
                          "now '${arg_FLAGS}'")
    endif()
    list(APPEND options ${arg_FLAGS})
    string(PREPEND way ${set_name}_)
  endif()

  set(prefix numio_${way})
  set(build_as OPTIONS ${options})
  if(arg_MUSL)
    list(APPEND build_as MUSL)
  endif()
  if(arg_SHARED)
    list(APPEND build_as SHARED)
  endif()
  numio_variant_objects(${prefix}_common ${build_as} SOURCES ${numio_common_sources})
  numio_variant_objects(${prefix}_${arg_SEAM} ${build_as} SOURCES ${seam_source})
  numio_variant_objects(${prefix}_input_${arg_KERNEL} ${build_as}
    SOURCES "${PROJECT_SOURCE_DIR}/numio/input.cpp" "${PROJECT_SOURCE_DIR}/numio/token_ahead.cpp")
  target_include_directories(${prefix}_input_${arg_KERNEL} PRIVATE
    "${PROJECT_SOURCE_DIR}/numio/kernel/${arg_KERNEL}")

  add_library(${name} ${type} $<TARGET_OBJECTS:${prefix}_common>
    $<TARGET_OBJECTS:${prefix}_${arg_SEAM}> $<TARGET_OBJECTS:${prefix}_input_${arg_KERNEL}>)
  # Objects alone give CMake no language to archive them with.
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${NUMIO_GENERATED_INCLUDE_DIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  if(arg_SEAM STREQUAL "fake")
    target_include_directories(${name} PUBLIC
      "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/numio/kernel/${arg_KERNEL}")
  endif()
endfunction()

# numio_variant_objects(<target> [MUSL] [SHARED] [OPTIONS <option>...]
#                       SOURCES <source>...): the objects of one way of
# building these sources, made by the first variant that needs them; SHARED
# makes them position-independent.
function(numio_variant_objects target)
  if(TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 objects "MUSL;SHARED" "" "OPTIONS;SOURCES")
  add_library(${target} OBJECT ${objects_SOURCES})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${NUMIO_GENERATED_INCLUDE_DIR}")
  if(objects_SHARED)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_compile_options(${target} PRIVATE ${objects_OPTIONS})
  target_link_libraries(${target} PRIVATE numio_warnings)
  if(objects_MUSL)
    numio_use_musl(${target})
  endif()
endfunction()
