# SPDX-License-Identifier: MIT
# Run by cpack before and after each package it makes (CPACK_PRE_BUILD_SCRIPTS
# and CPACK_POST_BUILD_SCRIPTS), so that no mode in a package comes from the
# builder's umask:
# - before: everything staged is group- and world-readable and writable by
#   its owner only, directories and programs 0755, the rest 0644; the source
#   package stages the files of a clone, whose modes the clone's umask gave;
# - after: the members of a Debian package's ar archive (debian-binary and
#   the two tar files), which CPack writes with the umask's mode, are 0644;
#   and a tarball's members, which CPack gives the builder as owner, belong
#   to root (0/0) as the Debian packages' do: the tarball is packed again by
#   GNU tar, with the same members in the order of their names.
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

# An ar member's header is 60 bytes: name 16, time 12, owner 6, group 6,
# mode 8 (octal text), size 10, then a backquote and a line end; the member
# follows, padded to an even size.
set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_file}" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(at 8)
  while(at LESS size)
    file(READ "${package}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${at}")
    endif()
    math(EXPR mode_at "${at} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
      INPUT_FILE "${mode_file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${package}: the mode of the member at byte ${at} cannot be set")
    endif()
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
file(REMOVE "${mode_file}")

# The tarballs, packed again with owner 0/0. Without GNU tar (--owner, -T)
# they keep the builder as owner.
execute_process(COMMAND tar --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/owned-by-root")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  if(NOT tar_version MATCHES "GNU tar")
    message(WARNING "no GNU tar: the members of ${package} belong to the builder")
    continue()
  endif()
  file(REMOVE_RECURSE "${unpacked}")
  file(MAKE_DIRECTORY "${unpacked}")
  # In the order of their names: CPack packs a source tree in the order in
  # which its file system lists it, which differs between file systems.
  execute_process(COMMAND tar -tzf "${package}" OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" members "${members}")
  string(REPLACE "\n" ";" members "${members}")
  list(SORT members)
  list(JOIN members "\n" members)
  file(WRITE "${unpacked}.list" "${members}\n")
  execute_process(COMMAND tar -xpzf "${package}" -C "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND tar -c --format=gnu --owner=0 --group=0 --numeric-owner --mode=u+rw,go=u-w
            --mtime=@$ENV{SOURCE_DATE_EPOCH} --no-recursion --verbatim-files-from
            -C "${unpacked}" -T "${unpacked}.list"
    COMMAND gzip -9 -n
    OUTPUT_FILE "${package}.repacked" COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${package}.repacked" "${package}")
  file(REMOVE_RECURSE "${unpacked}" "${unpacked}.list")
endforeach()
