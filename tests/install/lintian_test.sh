#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lintian_test.sh PACKAGE_DIR: lintian, with its default profile, finds no
# error and no warning in any Debian package there (or in NUMIO_PACKAGE_DIR
# when set). The overrides the packages carry are shown with their reasons.
# LINTIAN names the lintian to use.
set -euo pipefail
packages=${NUMIO_PACKAGE_DIR:-$1}
shopt -s nullglob
debs=("$packages"/*.deb)
[ ${#debs[@]} -gt 0 ] || { echo "no package in $packages"; exit 1; }
status=0
for deb in "${debs[@]}"; do
  echo "lintian $(basename "$deb"):"
  # An overridden tag that is shown would count for --fail-on, so the
  # verdict is read from the tags: E and W lines are errors and warnings.
  # The note on running as root is no finding about the package.
  out=$("${LINTIAN:-lintian}" --fail-on none --show-overrides "$deb" \
          2> >(grep -v 'running with root privileges is not recommended' >&2)) ||
    { echo "lintian could not check $deb"; status=1; }
  [ -z "$out" ] || echo "$out"
  if grep -q '^[EW]: ' <<<"$out"; then
    status=1
  fi
done
exit "$status"
