# SPDX-License-Identifier: MIT
# The Linux download: numio-<version>-linux-<processor>.tar.gz, one folder
# with the three programs, their manuals, a README.txt and the licence, written
# beside the Debian packages by the TGZ generator. The shipped programs are
# static, so unpacking is installing on any Linux of that processor; the
# processor is the build's, so a cross build for another one makes its own
# with nothing added here. Included by package.cmake; the files come from a
# component of their own, which a plain install leaves out.
set(NUMIO_LINUX_ARCHIVE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

install(TARGETS ${NUMIO_PROGRAMS}
  RUNTIME DESTINATION . COMPONENT linux_archive EXCLUDE_FROM_ALL)
foreach(program IN LISTS NUMIO_PROGRAMS)
  numio_strip_sections(. $<TARGET_FILE_NAME:${program}> linux_archive EXCLUDE_FROM_ALL .comment .note)
endforeach()
# A user's README.txt (docs/linux.txt) in place of the project's README,
# which is for those who build numio.
configure_file("${PROJECT_SOURCE_DIR}/docs/linux.txt" "${PROJECT_BINARY_DIR}/linux/README.txt" @ONLY)
install(FILES ${NUMIO_MANUAL_PAGES} "${PROJECT_BINARY_DIR}/linux/README.txt" "${PROJECT_SOURCE_DIR}/LICENSE"
  DESTINATION . COMPONENT linux_archive EXCLUDE_FROM_ALL)

# CPack reads the settings once for each generator it runs: the archive
# takes the one component, the Debian packages keep theirs.
string(APPEND numio_cpack_settings
"if(CPACK_GENERATOR STREQUAL \"TGZ\" AND CPACK_INSTALL_CMAKE_PROJECTS)
  set(CPACK_PACKAGE_FILE_NAME \"@NUMIO_LINUX_ARCHIVE_NAME@\")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL linux_archive)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
")
