#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zip_owner_root.sh ZIP...: in each ZIP, every member's owner and group
# become root's (0), as in the Debian packages; CPack records the builder's
# ids. Only those ids change: the members keep their times and modes.
#
# The ids stand in the Unix owner field ("ux", 0x7875: version, size of the
# user id, the id, size of the group id, the id) of a member's extra fields,
# both in the central directory's entry and in the member's own header.
set -euo pipefail

# le OFFSET BYTES: the little-endian number at OFFSET of $zip.
le() {
  local bytes value=0 i
  read -ra bytes <<<"$(od -An -v -tu1 -j "$1" -N "$2" "$zip")"
  [ "${#bytes[@]}" -eq "$2" ] || { echo "$zip: ends before byte $(($1 + $2))" >&2; exit 1; }
  for ((i = $2 - 1; i >= 0; i--)); do value=$((value * 256 + bytes[i])); done
  echo "$value"
}

# zeros OFFSET BYTES: that many zero bytes written at OFFSET.
zeros() {
  dd if=/dev/zero of="$zip" bs=1 seek="$1" count="$2" conv=notrunc status=none
}

# owner_root OFFSET LENGTH: the ids of the owner field among the extra
# fields that take LENGTH bytes from OFFSET become 0.
owner_root() {
  local at=$1 end=$(($1 + $2)) id size uid_size
  while [ "$at" -lt "$end" ]; do
    id=$(le "$at" 2)
    size=$(le $((at + 2)) 2)
    if [ "$id" -eq $((0x7875)) ]; then
      uid_size=$(le $((at + 5)) 1)
      zeros $((at + 6)) "$uid_size"
      zeros $((at + 7 + uid_size)) "$(le $((at + 6 + uid_size)) 1)"
    fi
    at=$((at + 4 + size))
  done
}

for zip in "$@"; do
  size=$(wc -c <"$zip")
  # The end record, 22 bytes at the end: CPack writes no archive comment.
  end=$((size - 22))
  if [ "$end" -lt 0 ] || [ "$(le "$end" 4)" -ne $((0x06054b50)) ]; then
    echo "$zip: no end of the central directory where it ends" >&2
    exit 1
  fi
  entries=$(le $((end + 10)) 2)
  at=$(le $((end + 16)) 4)
  for ((entry = 0; entry < entries; entry++)); do
    if [ "$(le "$at" 4)" -ne $((0x02014b50)) ]; then
      echo "$zip: no central directory entry at byte $at" >&2
      exit 1
    fi
    name=$(le $((at + 28)) 2)
    extra=$(le $((at + 30)) 2)
    comment=$(le $((at + 32)) 2)
    local_at=$(le $((at + 42)) 4)
    owner_root $((at + 46 + name)) "$extra"
    owner_root $((local_at + 30 + $(le $((local_at + 26)) 2))) "$(le $((local_at + 28)) 2)"
    at=$((at + 46 + name + extra + comment))
  done
done
