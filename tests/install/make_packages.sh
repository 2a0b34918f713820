#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make_packages.sh BUILD_DIR OUT_DIR: the Debian packages of the build, made
# by CPack into OUT_DIR for the tests that check them. With NUMIO_PACKAGE_DIR
# set, those tests check the packages already made there, and nothing is
# made here. CPACK names the cpack to use.
set -euo pipefail
build=$1 out=$2
if [ -n "${NUMIO_PACKAGE_DIR:-}" ]; then
  echo "the packages in $NUMIO_PACKAGE_DIR are checked; none made"
  exit 0
fi
rm -rf "$out"
mkdir -p "$out"
"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
ls "$out"/*.deb
