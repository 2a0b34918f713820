#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make_packages.sh BUILD_DIR [CHECK ARGS...]: the Debian packages of the
# build, made by CPack into a directory of this run's own, which goes when
# the run ends; then CHECK, given that directory and then ARGS, or without
# CHECK the list of what was made. Runs side by side never share a package
# directory. With NUMIO_PACKAGE_DIR set, CHECK is given the packages already
# made there, and none are made. CPACK names the cpack to use.
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${NUMIO_PACKAGE_DIR:-}" ]; then
  [ $# -gt 0 ] || { echo "the packages in $NUMIO_PACKAGE_DIR are checked; none made"; exit 0; }
  check=$1
  shift
  exec "$check" "$NUMIO_PACKAGE_DIR" "$@"
fi

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

packages=$scratch/packages
own_packages "$build" DEB "$packages" || exit 1
if [ $# -eq 0 ]; then
  ls "$packages"/*.deb
  exit 0
fi
check=$1
shift
"$check" "$packages" "$@"
