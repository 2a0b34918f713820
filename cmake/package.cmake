# SPDX-License-Identifier: MIT
# Debian packages from the install rules: `numio` holds the programs and
# their manuals, `libnumio-dev` what a program of one's own builds on; and
# the source package (cpack --config CPackSourceConfig.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numio)
set(CPACK_PACKAGE_VENDOR "The numio developers")
set(CPACK_PACKAGE_CONTACT "The numio developers <numio@example.invalid>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Values reach CPack as written here, backslashes and all.
set(CPACK_VERBATIM_VARIABLES ON)
# Empty, so that each package's synopsis is the first line of its own
# description rather than one line shared by both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

# Descriptions are plain text: CPack indents each line for the control file,
# blank lines become " .", and a line indented here is shown verbatim.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME numio)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
  "console programs that read integers and print one result
Three small filters that read whole numbers from standard input and write
one result line to standard output:
 - digitsum prints the sum of the decimal digits of an integer;
 - listmax reads a count and prints the largest of that many integers;
 - max3 prints the largest of three integers.

They accept decimal and hexadecimal tokens of 32-bit signed range, write
lines ended by CR LF, and report a malformed number or a failed read or
write as a run-time error line on standard output, with the error number
as exit status.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libnumio-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "console number layer for small C++ programs (static library)
numio is the layer under digitsum, listmax and max3: it reads integer
tokens from standard input, writes decimal numbers and CR LF lines to
standard output through a 128-byte buffer, records every failure in one
pending code, and ends a program with a run-time error report line and
the error number as exit status.

This package holds the static library, its header, a CMake package
(find_package(numio), target numio::numio) and a pkg-config file.")

# Both packages come from the one source, whose name the changelog carries.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SOURCE numio)

# The licence text, as every package and the plain install carry it.
set(NUMIO_LICENSE_FILE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_LICENSE "${NUMIO_LICENSE_FILE}")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NUMIO_LICENSE_FILE}")
# Its own component, outside the Debian packages: they carry the same text
# as their copyright file, and a second copy there is a misplaced licence.
install(FILES "${NUMIO_LICENSE_FILE}" DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)

# Every time in a package is one time, so that one commit gives the same
# bytes wherever and whenever it is packed: SOURCE_DATE_EPOCH where the
# builder sets it (Debian's tools do), otherwise midnight UTC of the release
# date. CPack stamps every archive member with SOURCE_DATE_EPOCH when it is
# in its environment, so the settings file below sets it there.
if(NOT NUMIO_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "NUMIO_RELEASE_DATE '${NUMIO_RELEASE_DATE}' is not YYYY-MM-DD")
endif()
find_program(NUMIO_DATE_PROGRAM date DOC "GNU date, to turn the release date into a time")
set(NUMIO_RELEASE_EPOCH "")
if(NUMIO_DATE_PROGRAM)
  execute_process(COMMAND "${NUMIO_DATE_PROGRAM}" -u -d "${NUMIO_RELEASE_DATE} 00:00:00 UTC" +%s
    OUTPUT_VARIABLE NUMIO_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT NUMIO_RELEASE_EPOCH MATCHES "^[0-9]+$")
  # The Debian changelog cannot go without its date; a ZIP can, with the
  # time of the packing in place of the release's.
  set(severity FATAL_ERROR)
  if(WIN32)
    set(severity WARNING)
  endif()
  message(${severity} "'date -u -d ${NUMIO_RELEASE_DATE}' gives no time (${NUMIO_DATE_PROGRAM}): "
                      "GNU date (coreutils) turns the release date into the packages' time")
  set(NUMIO_RELEASE_EPOCH "")
endif()
# CMake formats a time given as SOURCE_DATE_EPOCH in its own environment.
set(numio_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${NUMIO_RELEASE_EPOCH}")
string(TIMESTAMP NUMIO_RELEASE_TIME_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(numio_saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${numio_saved_epoch}")
endif()

# Directories in every package are 0755, whatever the builder's umask; the
# files' modes are set from install() (0755 programs, 0644 the rest), and
# package_modes.cmake sets what CPack copies or makes itself.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake")
# Read by cpack once for each generator, the source package's too; the
# platform's package file adds its own lines.
set(numio_cpack_settings [[
# Generated by cmake/package.cmake.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT "@NUMIO_RELEASE_EPOCH@" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} @NUMIO_RELEASE_EPOCH@)
endif()
# A ZIP entry's time is the local time of the packing: UTC, for every builder.
set(ENV{TZ} UTC0)
]])

# The Debian packages' copyright, changelogs and lintian overrides.
if(NOT WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/package_debian.cmake")
endif()

# Every package, the source package too, is written into the build tree
# wherever cpack is run from, unless cpack -B says where.
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")

# The source package: the tree as committed, without build trees or the
# repository itself, nor any package that an earlier run left in it. Paths
# are matched as regular expressions.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" numio_source_pattern "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" numio_binary_pattern "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
  "/\\.git/" "/\\.git$"
  "^${numio_source_pattern}/build/" "^${numio_source_pattern}/out/"
  "^${numio_binary_pattern}/"
  "^${numio_source_pattern}/CMakeUserPresets\\.json$"
  "/_CPack_Packages/" "/${PROJECT_NAME}-[^/]*\\.(tar\\.gz|zip|deb)$" "\\.deb$"
  "\\.swp$" "~$")

# CPack would take dpkg's architecture, the building machine's; a cross
# build's packages are for its target, Debian's name for the machine in
# cmake/processors.txt.
if(CMAKE_CROSSCOMPILING)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/processors.txt")
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/processors.txt" numio_processors REGEX "^linux ")
  foreach(numio_processor IN LISTS numio_processors)
    string(REGEX REPLACE " +" ";" numio_processor "${numio_processor}")
    list(GET numio_processor 2 numio_machine)
    if(numio_machine STREQUAL CMAKE_SYSTEM_PROCESSOR)
      list(GET numio_processor 3 CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    endif()
  endforeach()
endif()

if(NUMIO_STATIC_PROGRAMS_IN_EFFECT OR CMAKE_CROSSCOMPILING)
  # Static programs need nothing at run time; and dpkg-shlibdeps knows only
  # the building machine's libraries, never a cross build's.
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
endif()

if(WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/package_windows.cmake")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include("${CMAKE_CURRENT_LIST_DIR}/package_linux.cmake")
endif()
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cpack/settings.cmake")
file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" CONTENT "${numio_cpack_settings}" @ONLY)

include(CPack)
