# SPDX-License-Identifier: MIT
# What the Windows cross builds share, included by each processor's
# toolchain file once it has set CMAKE_SYSTEM_PROCESSOR: Windows from a Linux
# host with MinGW-w64 for <processor>-w64-mingw32 (Debian's
# g++-mingw-w64-<processor>), the tests under Wine of that processor's
# width.
#
# The compiler is clang targeting MinGW-w64, over that package's headers,
# import libraries and posix-thread libstdc++ (GoogleTest needs std::mutex,
# which the win32 thread model lacks), linked by lld. clang gives
# thread_local the system's own slots, so check_io's test of io_result is a
# few loads in line; MinGW-w64's GCC emulates thread_local, and each check
# then calls into its runtime, which allocates on the first use.
# NUMIO_MINGW_COMPILER=gcc, or a host without clang and lld, takes
# <target>-g++-posix instead.
set(CMAKE_SYSTEM_NAME Windows)

set(numio_target ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(NUMIO_MINGW_COMPILER "clang" CACHE STRING "clang (native thread_local) or gcc")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NUMIO_MINGW_COMPILER)

# The posix-thread variant of MinGW-w64's GCC runtime, newest first.
file(GLOB numio_gcc_runtimes LIST_DIRECTORIES true "/usr/lib/gcc/${numio_target}/*-posix")
list(SORT numio_gcc_runtimes COMPARE NATURAL ORDER DESCENDING)
list(GET numio_gcc_runtimes 0 numio_gcc_runtime)

find_program(numio_clang NAMES clang++ NO_CACHE)
find_program(numio_lld NAMES ld.lld NO_CACHE)
if(NUMIO_MINGW_COMPILER STREQUAL "clang" AND numio_clang AND numio_lld AND numio_gcc_runtime)
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${numio_target})
  set(CMAKE_CXX_COMPILER_TARGET ${numio_target})
  # The target's headers and libraries, and GCC's libstdc++ for it, which
  # clang does not find by itself; nothing of the host.
  set(CMAKE_SYSROOT /usr/${numio_target})
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    "${numio_gcc_runtime}/include/c++" "${numio_gcc_runtime}/include/c++/${numio_target}"
    "${numio_gcc_runtime}/include/c++/backward")
  # MinGW-w64's start-up runs the .ctors list from its end, as GCC writes
  # it; clang 14 writes it in the other order for this target unless told
  # that it is a .ctors target, and two inline variables of one header were
  # then initialised last first. Nothing of numio has a static constructor;
  # the tests do.
  set(CMAKE_C_FLAGS_INIT "-Xclang -fno-use-init-array")
  set(CMAKE_CXX_FLAGS_INIT "-Xclang -fno-use-init-array")
  # libstdc++'s own thread_local storage needs winpthread; lld takes
  # archives in any order, so -lpthread can stand among our options.
  set(numio_linker_flags "-fuse-ld=lld -L${numio_gcc_runtime} -lpthread")
  # i686 unwinds through DWARF tables, which GCC's crtbegin.o registers as a
  # program starts; from the sysroot clang takes MinGW-w64's own, empty one,
  # and every throw then ends in terminate(). The tests throw (the fake ends
  # a process so), and link GCC's pair; the programs are built without
  # exceptions and keep theirs, 1.5 KB smaller. x86-64 unwinds through SEH
  # tables and needs neither.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(NUMIO_TEST_LINK_OPTIONS "-B${numio_gcc_runtime}")
  endif()
else()
  if(NUMIO_MINGW_COMPILER STREQUAL "clang")
    message(STATUS "clang, lld or the posix-thread GCC runtime of ${numio_target} not "
                   "found: building with ${numio_target}-g++-posix")
  endif()
  set(CMAKE_C_COMPILER ${numio_target}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${numio_target}-g++-posix)
  set(numio_linker_flags "")
endif()

# Every executable is whole in itself, libgcc, libstdc++ and winpthread
# included: the programs ship as single .exe files, and Wine runs the tests
# without a DLL search path into the cross compiler.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${numio_linker_flags}")

# Headers and libraries of the target only from its own tree; host programs
# (gzip, objdump) as usual.
set(CMAKE_FIND_ROOT_PATH /usr/${numio_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, test discovery and the program tests put this in front of every
# target executable they run: Wine in a prefix inside the build tree, made
# on the first run, of the processor's width (NUMIO_WINE_ARCH), whose
# loader starts each program itself (NUMIO_WINE). Debian keeps each loader
# in /usr/lib/wine, wine64 for 64-bit programs and wine for 32-bit ones
# (wine32:i386); its wine on PATH is a script that starts the 32-bit loader
# whenever that is installed, which for a 64-bit program then starts the
# other loader as a second Wine process. tests/windows/CMakeLists.txt
# writes both beside the prefix for wine-run.sh.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(NUMIO_WINE_ARCH win64)
  find_program(NUMIO_WINE NAMES wine64 wine HINTS /usr/lib/wine)
  set(numio_wine_package "wine, wine64")
else()
  set(NUMIO_WINE_ARCH win32)
  find_program(NUMIO_WINE NAMES wine HINTS /usr/lib/wine)
  set(numio_wine_package "wine, wine32:i386")
endif()
set(NUMIO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH
  "The Wine prefix that the tests run in, made on the first run")
if(NUMIO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    sh "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${NUMIO_WINE_PREFIX}")
else()
  message(WARNING "wine not found (Debian: ${numio_wine_package}): "
                  "the build works, its tests cannot run")
endif()
