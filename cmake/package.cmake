# Debian packages from the install rules: `numio` holds the programs and
# their manuals, `libnumio-dev` what a program of one's own builds on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numio)
set(CPACK_PACKAGE_VENDOR "The numio developers")
set(CPACK_PACKAGE_CONTACT "The numio developers <numio@example.invalid>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Empty, so that each package's synopsis is the first line of its own
# description rather than one line shared by both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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

if(NUMIO_STATIC_PROGRAMS)
  # Static programs need nothing at run time.
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
