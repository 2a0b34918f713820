#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ar_member_modes.sh ARCHIVE...: gives every member of each ar archive (a
# Debian package: debian-binary and its two tar files) mode 0644; CPack
# writes them with the builder's umask. Only the mode field changes.
#
# After the 8 bytes of "!<arch>\n", each member has a header of 60 bytes:
# name 16, time 12, owner 6, group 6, mode 8 (octal text), size 10 (decimal
# text), then a backquote and a line end; the member follows, padded to an
# even size.
set -euo pipefail
for archive in "$@"; do
  if [ "$(head -c 8 "$archive")" != '!<arch>' ]; then
    echo "$archive: not an ar archive" >&2
    exit 1
  fi
  size=$(wc -c <"$archive")
  at=8
  while [ "$at" -lt "$size" ]; do
    member_size=$(dd if="$archive" bs=1 skip=$((at + 48)) count=10 status=none | tr -d ' ')
    if ! [[ $member_size =~ ^[0-9]+$ ]]; then
      echo "$archive: no ar member header at byte $at" >&2
      exit 1
    fi
    printf '100644  ' | dd of="$archive" bs=1 seek=$((at + 40)) conv=notrunc status=none
    at=$((at + 60 + 10#$member_size + 10#$member_size % 2))
  done
done
