# Installation of the programs and of numio as a library other projects can
# build on, and the Debian packages made from the same rules.
include(CMakePackageConfigHelpers)

set(NUMIO_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/numio")
set(NUMIO_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

install(TARGETS digitsum listmax max3
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

install(TARGETS numio EXPORT numioTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/numio COMPONENT development)
install(EXPORT numioTargets
  NAMESPACE numio::
  DESTINATION ${NUMIO_CMAKE_DIR}
  COMPONENT development)

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/numioConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/numioConfig.cmake"
  INSTALL_DESTINATION ${NUMIO_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/numioConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/numioConfig.cmake"
  "${PROJECT_BINARY_DIR}/numioConfigVersion.cmake"
  DESTINATION ${NUMIO_CMAKE_DIR}
  COMPONENT development)

# The prefix is found from the .pc file's own place, so the same file serves
# `cmake --install --prefix anywhere` and the package under /usr.
file(RELATIVE_PATH pc_to_prefix "/prefix/${NUMIO_PKGCONFIG_DIR}" "/prefix")
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
set(NUMIO_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(NUMIO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
foreach(dir INCLUDEDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(NUMIO_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(NUMIO_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/numio.pc.in" "${PROJECT_BINARY_DIR}/numio.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/numio.pc"
  DESTINATION ${NUMIO_PKGCONFIG_DIR}
  COMPONENT development)

include("${CMAKE_CURRENT_LIST_DIR}/package.cmake")
