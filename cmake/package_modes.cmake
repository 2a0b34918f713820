# SPDX-License-Identifier: MIT
# Run by cpack before and after each package it makes (CPACK_PRE_BUILD_SCRIPTS
# and CPACK_POST_BUILD_SCRIPTS), so that nothing in a package comes from who
# builds it, neither a mode from the builder's umask nor the builder as owner:
# - before: everything staged is group- and world-readable and writable by
#   its owner only, directories and programs 0755, the rest 0644; the source
#   package stages the files of a clone, whose modes the clone's umask gave;
# - after, by the scripts of cmake/scripts/, one for each kind of archive:
#   the members of a Debian package's ar archive (debian-binary and the two
#   tar files), which CPack writes with the umask's mode, become 0644; a
#   tarball's members, which CPack gives the builder as owner, belong to
#   root (0/0) as the Debian packages' do, in the order of their names; and
#   in the ZIP, whose members carry their owners' ids too, those become 0.
if(NOT CMAKE_HOST_UNIX)
  return()
endif()

if(NOT DEFINED CPACK_PACKAGE_FILES)
  # The owner's bits, less write, for the group and the world.
  execute_process(COMMAND chmod -R u+rw,go=u-w "${CPACK_TEMPORARY_DIRECTORY}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "chmod of ${CPACK_TEMPORARY_DIRECTORY} failed (${status})")
  endif()
  return()
endif()

set(scripts "${CMAKE_CURRENT_LIST_DIR}/scripts")
foreach(kind_script IN ITEMS "\\.deb$:ar_member_modes.sh" "\\.zip$:zip_owner_root.sh"
                             "\\.tar\\.gz$:tar_owner_root.sh")
  string(REPLACE ":" ";" kind_script "${kind_script}")
  list(GET kind_script 0 kind)
  list(GET kind_script 1 script)
  set(packages "${CPACK_PACKAGE_FILES}")
  list(FILTER packages INCLUDE REGEX "${kind}")
  if(packages)
    execute_process(COMMAND bash "${scripts}/${script}" ${packages} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${script} failed on ${packages} (${status})")
    endif()
  endif()
endforeach()
