# SPDX-License-Identifier: MIT
# How an executable is linked: numio_link_executable(<target> <how>), where
# how is
# - programs: as the programs are: statically against musl when
#   NUMIO_MUSL_PROGRAMS_IN_EFFECT (below), otherwise statically when
#   NUMIO_STATIC_PROGRAMS_IN_EFFECT, in two segments either way;
# - musl: statically against musl, in two segments;
# - system: against the system's C library with its own layout, statically
#   when NUMIO_STATIC_PROGRAMS_IN_EFFECT.
# Call it after the target's other target_link_libraries: musl's libc.a must
# come last on the link line.
#
# The programs read untrusted input, so on ELF systems they are hardened
# (NUMIO_HARDENED_PROGRAMS, on by default): a static position-independent
# image (-static-pie, ET_DYN, loaded at a random base) where the toolchain
# can link one (NUMIO_PROGRAMS_PIE), canaries in every function with an
# array on its stack (-fstack-protector-strong), and a stack that is never
# executable. A report address is relative to the image's base, so it is the
# same in every run wherever the image is loaded. Off, they are laid out as
# before at a fixed address, which bench/run times side by side.
#
# NUMIO_MUSL_PROGRAMS_IN_EFFECT: whether the programs link musl, as NUMIO_MUSL_PROGRAMS
# asks where musl is found and the programs are static.
set(NUMIO_MUSL_PROGRAMS_IN_EFFECT OFF)
if(NUMIO_MUSL_PROGRAMS AND NUMIO_MUSL_FOUND AND NUMIO_STATIC_PROGRAMS_IN_EFFECT)
  set(NUMIO_MUSL_PROGRAMS_IN_EFFECT ON)
endif()

# A static program in two segments, not four: the headers, code and
# constants in one mapping, the data in one page. Every further segment is a
# mapping and a page fault at each start; measured, the two segments take
# about 5% off a run on a one-line input. Code and constants in mappings of
# their own (-z separate-code) would keep the constants from being run, but
# measured on the hardened listmax (bench_layouts, paired and pinned) four
# segments took 1.08 times the start-up of two (two more page faults), far
# over the 2% that would be worth it. musl protects no read-only part of
# the data after start, so in a program linked against it nothing is lost by
# not page-aligning that part.
set(numio_static_layout "")
set(numio_musl_layout "")
include(CheckLinkerFlag)
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  check_linker_flag(CXX "-Wl,-z,noseparate-code" NUMIO_LINKER_NOSEPARATE_CODE)
  check_linker_flag(CXX "-Wl,-z,norelro" NUMIO_LINKER_NORELRO)
  if(NUMIO_LINKER_NOSEPARATE_CODE)
    list(APPEND numio_static_layout "-Wl,-z,noseparate-code")
  endif()
  if(NUMIO_LINKER_NORELRO)
    list(APPEND numio_musl_layout "-Wl,-z,norelro")
  endif()
endif()

option(NUMIO_HARDENED_PROGRAMS
  "Link the programs position-independent with stack canaries (ELF systems)" ON)
set(NUMIO_PROGRAMS_PIE OFF)
set(numio_hardened_link "")
if(NUMIO_HARDENED_PROGRAMS AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT NUMIO_SANITIZE)
  include(CheckCXXCompilerFlag)
  include(CheckCXXSourceCompiles)
  check_cxx_compiler_flag(-fstack-protector-strong NUMIO_STACK_PROTECTOR)
  if(NUMIO_STACK_PROTECTOR)
    add_compile_options(-fstack-protector-strong)
  endif()
  # Debian's compilers make position-independent code unless told not to.
  check_cxx_source_compiles("#if !defined(__pie__) && !defined(__PIE__)
#error not position-independent
#endif
int main() { return 0; }" NUMIO_COMPILER_PIE_DEFAULT)
  if(NOT NUMIO_COMPILER_PIE_DEFAULT)
    add_compile_options(-fPIE)
  endif()
  check_linker_flag(CXX "-Wl,-z,noexecstack" NUMIO_LINKER_NOEXECSTACK)
  if(NUMIO_LINKER_NOEXECSTACK)
    list(APPEND numio_hardened_link "-Wl,-z,noexecstack")
  endif()
  # A cross toolchain links every executable statically
  # (cmake/toolchains/linux-cross.cmake), and -static beside -static-pie
  # takes the start files of a fixed-address program: the flag goes to each
  # executable but the programs, which link as below.
  separate_arguments(numio_exe_flags NATIVE_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
  if("-static" IN_LIST numio_exe_flags)
    list(REMOVE_ITEM numio_exe_flags -static)
    list(JOIN numio_exe_flags " " CMAKE_EXE_LINKER_FLAGS)
    add_link_options("$<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:NUMIO_PROGRAM_LINKING>>>>:-static>")
  endif()
  if(NUMIO_STATIC_PROGRAMS_IN_EFFECT)
    if(NUMIO_MUSL_PROGRAMS_IN_EFFECT)
      set(NUMIO_PROGRAMS_PIE ${NUMIO_MUSL_PIE_FOUND})
    else()
      # The system's C library links a static PIE only where it has the start
      # file for it (glibc's rcrt1.o: amd64, arm64 and i386 in Debian).
      check_linker_flag(CXX "-static-pie" NUMIO_LINKER_STATIC_PIE)
      if(NUMIO_LINKER_STATIC_PIE)
        set(NUMIO_PROGRAMS_PIE ON)
      endif()
    endif()
  else()
    set(NUMIO_PROGRAMS_PIE ON)
    list(APPEND numio_hardened_link "-pie")
  endif()
  if(NOT NUMIO_PROGRAMS_PIE)
    message(STATUS "The programs are linked at a fixed address: this toolchain links no "
                   "static position-independent program (no start file for one)")
  endif()
endif()
# A Windows image carries the time of its link unless told not to; without
# it, one commit gives the same .exe at any time.
set(numio_reproducible_link "")
if(WIN32)
  check_linker_flag(CXX "-Wl,--no-insert-timestamp" NUMIO_LINKER_NO_TIMESTAMP)
  if(NUMIO_LINKER_NO_TIMESTAMP)
    list(APPEND numio_reproducible_link "-Wl,--no-insert-timestamp")
  endif()
endif()
# The C library's start files carry debug information of their own (Debian's
# musl: about 4.7 KB of a 31 KB program), none of ours. A build that makes
# none (one build type, no -g in its flags; a generator of several build
# types keeps everything) drops it at the link. The symbol table stays, for
# profiles and the benchmark's instruction counts, until an install strips it.
set(numio_no_debug_link "")
string(TOUPPER "${CMAKE_BUILD_TYPE}" numio_build_type)
set(numio_compile_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${numio_build_type}} ")
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT CMAKE_CONFIGURATION_TYPES
   AND NOT numio_compile_flags MATCHES " -g")
  check_linker_flag(CXX "-Wl,--strip-debug" NUMIO_LINKER_STRIP_DEBUG)
  if(NUMIO_LINKER_STRIP_DEBUG)
    list(APPEND numio_no_debug_link "-Wl,--strip-debug")
  endif()
endif()
# For the package checks: whether a shipped program must be ET_DYN.
set(NUMIO_PROGRAMS_PIE ${NUMIO_PROGRAMS_PIE} CACHE INTERNAL "The programs are position-independent")

function(numio_link_executable target how)
  set(pie "")
  if(how STREQUAL "programs")
    set_property(TARGET ${target} PROPERTY NUMIO_PROGRAM_LINKING ON)
    target_link_options(${target} PRIVATE ${numio_hardened_link} ${numio_reproducible_link}
      ${numio_no_debug_link})
    if(NUMIO_PROGRAMS_PIE)
      set(pie PIE)
    endif()
    if(NUMIO_MUSL_PROGRAMS_IN_EFFECT)
      set(how musl)
    elseif(NUMIO_STATIC_PROGRAMS_IN_EFFECT)
      # A static image starts as fast as an empty program can.
      if(pie)
        target_link_options(${target} PRIVATE -static-pie ${numio_static_layout})
      else()
        target_link_options(${target} PRIVATE -static ${numio_static_layout})
      endif()
      return()
    else()
      return()
    endif()
  endif()
  if(how STREQUAL "musl")
    numio_use_musl(${target} ${pie})
    target_link_options(${target} PRIVATE ${numio_static_layout} ${numio_musl_layout})
  elseif(how STREQUAL "system")
    if(NUMIO_STATIC_PROGRAMS_IN_EFFECT)
      target_link_options(${target} PRIVATE -static)
    endif()
  else()
    message(FATAL_ERROR "numio_link_executable(${target} ${how}): programs, musl or system")
  endif()
endfunction()
