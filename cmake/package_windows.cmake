# SPDX-License-Identifier: MIT
# The Windows package: one ZIP holding a folder with the three programs, a
# README.txt on running them, the manuals as text, the README and the
# licence. Each program is a single static .exe that needs no DLL beside it,
# so unpacking is installing. Included by package.cmake in place of its
# Debian generator; the files come from a component of their own, which a
# plain install leaves out.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)

install(TARGETS digitsum listmax max3
  RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
  DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
# How to run the programs there, and the manuals as plain text
# (docs/CMakeLists.txt).
install(FILES "${NUMIO_WINDOWS_README}" DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
if(NUMIO_MANUAL_TEXTS)
  install(FILES ${NUMIO_MANUAL_TEXTS} DESTINATION manuals COMPONENT windows_zip EXCLUDE_FROM_ALL)
endif()
