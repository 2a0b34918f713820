# SPDX-License-Identifier: MIT
# The Windows package: one ZIP holding a folder with the three programs, a
# README.txt on running them, the manuals as text, the README and the
# licence. Each program is a single static .exe that needs no DLL beside it,
# so unpacking is installing. Included by package.cmake in place of its
# Debian generator; the files come from a component of their own, which a
# plain install leaves out.
set(CPACK_GENERATOR ZIP)
# Named by the processor, as the Linux tarballs are: x86_64 or i686.
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)

install(TARGETS ${NUMIO_PROGRAMS}
  RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
# Every text in the ZIP has CR LF lines, as Windows' own tools write them.
set(numio_crlf_texts "")
foreach(text LICENSE)
  file(READ "${PROJECT_SOURCE_DIR}/${text}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE "${PROJECT_BINARY_DIR}/windows/${text}" "${content}")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/${text}")
  list(APPEND numio_crlf_texts "${PROJECT_BINARY_DIR}/windows/${text}")
endforeach()
install(FILES ${numio_crlf_texts} DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
# How to run the programs there, and the manuals as plain text
# (docs/CMakeLists.txt).
install(FILES "${NUMIO_WINDOWS_README}" DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
if(NUMIO_MANUAL_TEXTS)
  install(FILES ${NUMIO_MANUAL_TEXTS} DESTINATION manuals COMPONENT windows_zip EXCLUDE_FROM_ALL)
endif()
