# SPDX-License-Identifier: MIT
# How an executable is linked: numio_link_executable(<target> <how>), where
# how is
# - programs: as the programs are: statically against musl when
#   NUMIO_MUSL_PROGRAMS_IN_EFFECT (below), otherwise statically when
#   NUMIO_STATIC_PROGRAMS, in two segments either way;
# - musl: statically against musl, in two segments;
# - system: against the system's C library with its own layout, statically
#   when NUMIO_STATIC_PROGRAMS.
# Call it after the target's other target_link_libraries: musl's libc.a must
# come last on the link line.
#
# NUMIO_MUSL_PROGRAMS_IN_EFFECT: whether the programs link musl, as NUMIO_MUSL_PROGRAMS
# asks where musl is found and the programs are static.
set(NUMIO_MUSL_PROGRAMS_IN_EFFECT OFF)
if(NUMIO_MUSL_PROGRAMS AND NUMIO_MUSL_FOUND AND NUMIO_STATIC_PROGRAMS AND NOT NUMIO_SANITIZE)
  set(NUMIO_MUSL_PROGRAMS_IN_EFFECT ON)
endif()

# A static program in two segments, not four: the headers, code and
# constants in one mapping, the data in one page. Every further segment is a
# mapping and a page fault at each start; measured, the two segments take
# about 5% off a run on a one-line input. musl protects no read-only part of
# the data after start, so in a program linked against it nothing is lost by
# not page-aligning that part.
set(numio_static_layout "")
set(numio_musl_layout "")
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,noseparate-code" NUMIO_LINKER_NOSEPARATE_CODE)
  check_linker_flag(CXX "-Wl,-z,norelro" NUMIO_LINKER_NORELRO)
  if(NUMIO_LINKER_NOSEPARATE_CODE)
    list(APPEND numio_static_layout "-Wl,-z,noseparate-code")
  endif()
  if(NUMIO_LINKER_NORELRO)
    list(APPEND numio_musl_layout "-Wl,-z,norelro")
  endif()
endif()

function(numio_link_executable target how)
  if(how STREQUAL "programs")
    if(NUMIO_MUSL_PROGRAMS_IN_EFFECT)
      set(how musl)
    elseif(NUMIO_STATIC_PROGRAMS)
      # A static image starts as fast as an empty program can.
      target_link_options(${target} PRIVATE -static ${numio_static_layout})
      return()
    else()
      return()
    endif()
  endif()
  if(how STREQUAL "musl")
    numio_use_musl(${target})
    target_link_options(${target} PRIVATE ${numio_static_layout} ${numio_musl_layout})
  elseif(how STREQUAL "system")
    if(NUMIO_STATIC_PROGRAMS)
      target_link_options(${target} PRIVATE -static)
    endif()
  else()
    message(FATAL_ERROR "numio_link_executable(${target} ${how}): programs, musl or system")
  endif()
endfunction()
