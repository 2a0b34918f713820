# SPDX-License-Identifier: MIT
# Run by cpack before and after each package it makes (CPACK_PRE_BUILD_SCRIPTS
# and CPACK_POST_BUILD_SCRIPTS), so that nothing in a package comes from who
# builds it, neither a mode from the builder's umask nor the builder as owner:
# - before: everything staged is group- and world-readable and writable by
#   its owner only, directories and programs 0755, the rest 0644; the source
#   package stages the files of a clone, whose modes the clone's umask gave;
# - after: the members of a Debian package's ar archive (debian-binary and
#   the two tar files), which CPack writes with the umask's mode, are 0644;
#   and a tarball's members, which CPack gives the builder as owner, belong
#   to root (0/0) as the Debian packages' do: the tarball is packed again by
#   GNU tar, with the same members in the order of their names; and in the
#   ZIP, whose members carry their owners' ids too, those become 0.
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

# le(<var> <hex> <byte offset> <bytes>): the little-endian number there.
function(le var hex at size)
  math(EXPR from "2 * ${at}")
  math(EXPR count "2 * ${size}")
  string(SUBSTRING "${hex}" ${from} ${count} digits)
  set(value "")
  while(NOT digits STREQUAL "")
    string(SUBSTRING "${digits}" 0 2 byte)
    string(SUBSTRING "${digits}" 2 -1 digits)
    set(value "${byte}${value}")
  endwhile()
  math(EXPR value "0x${value}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()

# zero_owner(<zip> <hex> <extra field offset> <length>): in the Unix owner
# field ("ux", 0x7875: version, size of the user id, the id, size of the
# group id, the id) of one extra field, both ids become 0.
function(zero_owner zip hex at length)
  math(EXPR end "${at} + ${length}")
  while(at LESS end)
    le(id "${hex}" ${at} 2)
    math(EXPR field_at "${at} + 2")
    le(size "${hex}" ${field_at} 2)
    math(EXPR data "${at} + 4")
    if(id EQUAL 30837)
      math(EXPR uid_size_at "${data} + 1")
      le(uid_size "${hex}" ${uid_size_at} 1)
      math(EXPR uid_at "${uid_size_at} + 1")
      math(EXPR gid_size_at "${uid_at} + ${uid_size}")
      le(gid_size "${hex}" ${gid_size_at} 1)
      math(EXPR gid_at "${gid_size_at} + 1")
      foreach(id_at_size IN ITEMS "${uid_at}:${uid_size}" "${gid_at}:${gid_size}")
        string(REPLACE ":" ";" id_at_size "${id_at_size}")
        list(GET id_at_size 0 id_at)
        list(GET id_at_size 1 id_size)
        execute_process(COMMAND dd if=/dev/zero "of=${zip}" bs=1 seek=${id_at} count=${id_size}
          conv=notrunc status=none COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()
    math(EXPR at "${data} + ${size}")
  endwhile()
endfunction()

# The ZIP's members keep their times and modes, but each carries its owner's
# user and group id: 0 for all, from the central directory's entries, each of
# which also leads to its member's own header.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  file(READ "${package}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # The end record, 22 bytes at the end: CPack writes no archive comment.
  math(EXPR end_at "${size} - 22")
  le(signature "${hex}" ${end_at} 4)
  if(NOT signature EQUAL 101010256)
    message(FATAL_ERROR "${package}: no end of the central directory where it ends")
  endif()
  math(EXPR entries_at "${end_at} + 10")
  le(entries "${hex}" ${entries_at} 2)
  math(EXPR directory_at "${end_at} + 16")
  le(at "${hex}" ${directory_at} 4)
  foreach(entry RANGE 1 ${entries})
    le(signature "${hex}" ${at} 4)
    if(NOT signature EQUAL 33639248)
      message(FATAL_ERROR "${package}: no central directory entry at byte ${at}")
    endif()
    foreach(field name:28 extra:30 comment:32 local:42)
      string(REPLACE ":" ";" field "${field}")
      list(GET field 0 field_name)
      list(GET field 1 offset)
      math(EXPR field_at "${at} + ${offset}")
      if(offset EQUAL 42)
        le(${field_name} "${hex}" ${field_at} 4)
      else()
        le(${field_name} "${hex}" ${field_at} 2)
      endif()
    endforeach()
    math(EXPR extra_at "${at} + 46 + ${name}")
    zero_owner("${package}" "${hex}" ${extra_at} ${extra})
    math(EXPR local_name_at "${local} + 26")
    le(local_name "${hex}" ${local_name_at} 2)
    math(EXPR local_extra_at "${local} + 28")
    le(local_extra "${hex}" ${local_extra_at} 2)
    math(EXPR extra_at "${local} + 30 + ${local_name}")
    zero_owner("${package}" "${hex}" ${extra_at} ${local_extra})
    math(EXPR at "${at} + 46 + ${name} + ${extra} + ${comment}")
  endforeach()
endforeach()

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
  # Names as they are, unescaped, for -T to read back.
  execute_process(COMMAND tar --quoting-style=literal -tzf "${package}" OUTPUT_VARIABLE members
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" members "${members}")
  string(REPLACE "\n" ";" members "${members}")
  list(SORT members)
  list(JOIN members "\n" members)
  file(WRITE "${unpacked}.list" "${members}\n")
  execute_process(COMMAND tar -xpzf "${package}" -C "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
  # Without a time (a build without GNU date), the members keep their own.
  set(member_time "")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(member_time "--mtime=@$ENV{SOURCE_DATE_EPOCH}")
  endif()
  execute_process(
    COMMAND tar -c --format=gnu --owner=0 --group=0 --numeric-owner --mode=u+rw,go=u-w
            ${member_time} --no-recursion --verbatim-files-from
            -C "${unpacked}" -T "${unpacked}.list"
    COMMAND gzip -9 -n
    OUTPUT_FILE "${package}.repacked" COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${package}.repacked" "${package}")
  file(REMOVE_RECURSE "${unpacked}" "${unpacked}.list")
endforeach()
