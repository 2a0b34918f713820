# SPDX-License-Identifier: MIT
# Installation of the programs and of numio as a library other projects can
# build on, and the Debian packages made from the same rules.
include(CMakePackageConfigHelpers)

set(NUMIO_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/numio")
set(NUMIO_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# numio_prefixed(VAR PREFIX DIR): DIR if it is absolute, else PREFIX/DIR; an
# install directory as the install rules take it, with PREFIX a variable
# that the install or pkg-config sets.
function(numio_prefixed var prefix dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

install(TARGETS ${NUMIO_PROGRAMS}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

# A stripped install (cmake --install --strip, and every package) also drops
# what a release build does not need and nothing loads: the compilers'
# .comment strings and a plain .note, as Debian strips them. The notes that
# are loaded stay: taking one out of its segment makes objcopy rewrite the
# program headers, and it drops the RELRO segment.
# numio_strip_sections(DIR FILE COMPONENT [EXCLUDE_FROM_ALL] SECTION...)
function(numio_strip_sections dir file component)
  if(NOT (CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_OBJCOPY))
    return()
  endif()
  set(exclude "")
  if(ARGV3 STREQUAL "EXCLUDE_FROM_ALL")
    set(exclude EXCLUDE_FROM_ALL)
    list(REMOVE_AT ARGN 0)
  endif()
  numio_prefixed(installed "\${CMAKE_INSTALL_PREFIX}" "${dir}")
  set(path "\$ENV{DESTDIR}${installed}/${file}")
  list(TRANSFORM ARGN PREPEND "--remove-section=" OUTPUT_VARIABLE options)
  string(REPLACE ";" " " options "${options}")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --enable-deterministic-archives ${options} \"${path}\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component} ${exclude})
endfunction()
foreach(program IN LISTS NUMIO_PROGRAMS)
  numio_strip_sections(${CMAKE_INSTALL_BINDIR} $<TARGET_FILE_NAME:${program}> programs .comment .note)
endforeach()

# libnumio.a, or with BUILD_SHARED_LIBS libnumio.so and its version links
# (numio/CMakeLists.txt).
install(TARGETS ${NUMIO_INSTALLED_LIBRARY} EXPORT numioTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    NAMELINK_COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/numio COMPONENT development)
numio_strip_sections(${CMAKE_INSTALL_LIBDIR} $<TARGET_FILE_NAME:${NUMIO_INSTALLED_LIBRARY}>
  development .comment .note)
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

# The .pc file in one form for each kind of prefix, and the install takes the
# form for the prefix it installs to (install(CODE) sees `--prefix`). Under
# /usr or /usr/local, where nobody moves a tree, it names its folders
# plainly, and pkg-config leaves out those that the compiler searches anyway
# (/usr/include); anywhere else the prefix is found from the .pc file's own
# place, so that the installed tree can be moved.
file(RELATIVE_PATH pc_to_prefix "/prefix/${NUMIO_PKGCONFIG_DIR}" "/prefix")
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
foreach(form usr usr/local relocatable)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(NUMIO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  elseif(form STREQUAL "relocatable")
    set(NUMIO_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
  else()
    set(NUMIO_PC_PREFIX "/${form}")
  endif()
  foreach(dir INCLUDEDIR LIBDIR)
    numio_prefixed(NUMIO_PC_${dir} "\${prefix}" "${CMAKE_INSTALL_${dir}}")
  endforeach()
  configure_file("${CMAKE_CURRENT_LIST_DIR}/numio.pc.in" "${PROJECT_BINARY_DIR}/pkgconfig/${form}/numio.pc" @ONLY)
endforeach()
numio_prefixed(pc_destination "\${CMAKE_INSTALL_PREFIX}" "${NUMIO_PKGCONFIG_DIR}")
install(CODE "set(numio_pc_form relocatable)
if(CMAKE_INSTALL_PREFIX MATCHES \"^/(usr|usr/local)/*$\")
  set(numio_pc_form \"\${CMAKE_MATCH_1}\")
endif()
file(INSTALL DESTINATION \"${pc_destination}\" TYPE FILE
  FILES \"${PROJECT_BINARY_DIR}/pkgconfig/\${numio_pc_form}/numio.pc\")" COMPONENT development)

include("${CMAKE_CURRENT_LIST_DIR}/package.cmake")

# What the install rules and the packages take, and nothing of the test
# suite: built alone, it lets a check of the packages skip the tests' build
# (.ci/install-check).
add_custom_target(numio_installed_files)
add_dependencies(numio_installed_files ${NUMIO_INSTALLED_LIBRARY} ${NUMIO_PROGRAMS} manuals)
foreach(generated debian_changelog manual_texts)
  if(TARGET ${generated})
    add_dependencies(numio_installed_files ${generated})
  endif()
endforeach()
