#!/usr/bin/env bash
# install_test.sh CHECK BUILD_DIR: installs the build into a
# fresh temporary prefix and checks it. CHECK is
#   layout      the installed files are exactly the expected ones;
#   cmake       a consumer builds with find_package(numio) and runs;
#   pkg-config  the same consumer builds with pkg-config and runs.
# The install directories come as BINDIR, INCLUDEDIR, LIBDIR, MANDIR.
set -euo pipefail
check=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; exit 1; }

case $check in
  layout)
    expected=$(sort <<END
$BINDIR/digitsum
$BINDIR/listmax
$BINDIR/max3
$INCLUDEDIR/numio/numio.h
$LIBDIR/libnumio.a
$LIBDIR/cmake/numio/numioConfig.cmake
$LIBDIR/cmake/numio/numioConfigVersion.cmake
$LIBDIR/cmake/numio/numioTargets.cmake
$LIBDIR/cmake/numio/numioTargets-CONFIG.cmake
$LIBDIR/pkgconfig/numio.pc
$MANDIR/man1/digitsum.1.gz
$MANDIR/man1/listmax.1.gz
$MANDIR/man1/max3.1.gz
$MANDIR/man7/numio.7.gz
END
)
    # The per-configuration targets file is named after the build type.
    actual=$(cd "$prefix" && find . -type f | sed 's|^\./||; s|numioTargets-[a-z]*\.cmake$|numioTargets-CONFIG.cmake|' | sort)
    if [ "$actual" != "$expected" ]; then
      echo "installed files differ from the expected ones (< expected, > installed):"
      diff <(echo "$expected") <(echo "$actual") || true
      exit 1
    fi
    for program in digitsum listmax max3; do
      [ -x "$prefix/$BINDIR/$program" ] || { echo "$BINDIR/$program is not executable"; exit 1; }
    done
    ;;
  cmake | pkg-config)
    build_consumer "$check" "$prefix" "$here/consumer" "$scratch/consumer"
    check_consumer "$scratch/consumer/echo_number"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
