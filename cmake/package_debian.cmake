# SPDX-License-Identifier: MIT
# What Debian asks of each package, generated from the project itself: the
# licence as a machine-readable copyright file, a changelog whose one entry
# is this version on its release date, NEWS.md as the upstream changelog,
# and for static programs the reason why they are static. EXCLUDE_FROM_ALL
# keeps them out of a plain install: they are installed only when their
# component is asked for by name, as CPack asks for each package's. Included
# by package.cmake, which sets the packages' names and the release time.
file(READ "${NUMIO_LICENSE_FILE}" numio_licence)
if(NOT numio_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(Permission.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the permission text")
endif()
set(numio_copyright "${CMAKE_MATCH_1}")
# A field's continuation lines are indented by one space, a blank one is " .".
string(REPLACE "\n\n" "\n.\n" numio_licence_terms "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " numio_licence_terms " ${numio_licence_terms}")
# DEP-5 calls the MIT licence by the name of its first user, Expat.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/debian/copyright" @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@
Upstream-Contact: @CPACK_PACKAGE_CONTACT@

Files: *
Copyright: @numio_copyright@
License: Expat
@numio_licence_terms@
")

# The changelog's date as Debian writes it (date -R): midnight UTC of the
# release date, so that it follows that date and nothing else.
set(numio_changelog_date "${NUMIO_RELEASE_TIME_RFC2822}")
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/debian/changelog.Debian" @ONLY CONTENT
"@PROJECT_NAME@ (@PROJECT_VERSION@-@CPACK_DEBIAN_PACKAGE_RELEASE@) unstable; urgency=medium

  * Release @PROJECT_VERSION@.

 -- @CPACK_PACKAGE_CONTACT@  @numio_changelog_date@
")

set(numio_debian_docs "${PROJECT_BINARY_DIR}/debian/copyright")
if(GZIP_PROGRAM)
  # -9 as Debian wants it, -n for the same bytes from every build.
  set(numio_changelog "${PROJECT_BINARY_DIR}/debian/compressed/changelog.Debian")
  add_custom_command(OUTPUT "${numio_changelog}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_BINARY_DIR}/debian/changelog.Debian" "${numio_changelog}"
    COMMAND "${GZIP_PROGRAM}" -9 -n -f "${numio_changelog}"
    DEPENDS "${PROJECT_BINARY_DIR}/debian/changelog.Debian"
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  # NEWS.md is the upstream changelog, by the name Debian gives it.
  set(numio_news "${PROJECT_BINARY_DIR}/debian/compressed/changelog")
  add_custom_command(OUTPUT "${numio_news}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/NEWS.md" "${numio_news}"
    COMMAND "${GZIP_PROGRAM}" -9 -n -f "${numio_news}"
    DEPENDS "${PROJECT_SOURCE_DIR}/NEWS.md"
    COMMENT "Compressing NEWS.md as the upstream changelog"
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS "${numio_changelog}.gz" "${numio_news}.gz")
  list(APPEND numio_debian_docs "${numio_changelog}.gz" "${numio_news}.gz")
else()
  message(STATUS "gzip not found: the Debian packages get no changelog")
endif()
# Each override says why the tag does not apply to these packages.
# The DEB generator installs under /usr by default; every other keeps its
# own default, which for the source package is its top directory.
set(numio_package_usr usr)
set(numio_debian_packages ${CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME} ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME})
foreach(component package IN ZIP_LISTS CPACK_COMPONENTS_ALL numio_debian_packages)
  set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}")
  install(FILES ${numio_debian_docs} DESTINATION ${doc_dir} COMPONENT ${component} EXCLUDE_FROM_ALL)

  set(overrides "")
  if(GZIP_PROGRAM)
    string(APPEND overrides
      "# Not uploaded to Debian: there is no bug asking for the package that\n"
      "# its first changelog entry could close.\n"
      "${package}: initial-upload-closes-no-bugs [${numio_package_usr}/${doc_dir}/changelog.Debian.gz:1]\n")
  endif()
  if(component STREQUAL "programs" AND NUMIO_STATIC_PROGRAMS_IN_EFFECT)
    string(APPEND overrides
      "# The programs are static on purpose: a run of one is mostly process\n"
      "# start-up, and a static program starts fastest, with no dynamic loader\n"
      "# and no shared library to map and relocate.\n")
    # lintian names a static program by its type: one at a fixed address
    # is a statically linked binary, a position-independent one (ET_DYN)
    # a shared library without the libraries it needs.
    set(tag statically-linked-binary)
    if(NUMIO_PROGRAMS_PIE)
      set(tag shared-library-lacks-prerequisites)
      string(APPEND overrides
        "# Static and position-independent, they need no library, and lintian\n"
        "# takes them for shared libraries that lack their prerequisites.\n")
    endif()
    foreach(program IN LISTS NUMIO_PROGRAMS)
      string(APPEND overrides
        "${package}: ${tag} [${numio_package_usr}/${CMAKE_INSTALL_BINDIR}/${program}]\n")
    endforeach()
  endif()
  if(overrides)
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/debian/${package}.lintian-overrides"
      CONTENT "${overrides}" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/debian/${package}.lintian-overrides"
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
      RENAME ${package}
      COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()
