#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tar_owner_root.sh TARBALL...: packs each gzip-compressed tarball again with
# GNU tar, its members owned by root (0/0) as the Debian packages' are,
# writable by their owner only, in the order of their names (CPack packs a
# source tree in the order in which its file system lists it, which differs
# between file systems), and at SOURCE_DATE_EPOCH when it is set (else each
# keeps its own time). Without GNU tar (--owner, -T) they are left as they
# are, the builder their owner, and it says so.
set -euo pipefail
if ! tar --version 2>/dev/null | grep 'GNU tar' >/dev/null; then
  echo "tar_owner_root.sh: no GNU tar: the members of $* belong to the builder" >&2
  exit 0
fi
member_time=()
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  member_time=(--mtime="@$SOURCE_DATE_EPOCH")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for package in "$@"; do
  rm -rf "$work/members"
  mkdir "$work/members"
  # Names as they are, unescaped, for -T to read back; sorted byte by byte.
  tar --quoting-style=literal -tzf "$package" | LC_ALL=C sort >"$work/list"
  tar -xpzf "$package" -C "$work/members"
  tar -c --format=gnu --owner=0 --group=0 --numeric-owner --mode=u+rw,go=u-w \
    "${member_time[@]}" --no-recursion --verbatim-files-from \
    -C "$work/members" -T "$work/list" | gzip -9 -n >"$package.repacked"
  mv "$package.repacked" "$package"
done
