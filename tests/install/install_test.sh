#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install_test.sh CHECK BUILD_DIR: installs the build into a
# fresh temporary prefix, with nothing written into the build tree, and
# checks it. CHECK is
#   layout      the installed files are exactly the expected ones, and the
#               manuals carry the project's version and release date;
#   cmake       a consumer builds with find_package(numio) and runs;
#   pkg-config  the same consumer builds with pkg-config and runs.
# The install directories come as BINDIR, INCLUDEDIR, LIBDIR, MANDIR and
# DOCDIR; MANUAL_SUFFIX is .gz when the manuals are compressed; VERSION and
# RELEASE_DATE are the project's.
set -euo pipefail
check=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

prefix=$scratch/prefix
own_install_script "$build" "$scratch/install"
cmake --install "$scratch/install" --prefix "$prefix" >"$scratch/install.log" ||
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
$MANDIR/man1/digitsum.1$MANUAL_SUFFIX
$MANDIR/man1/listmax.1$MANUAL_SUFFIX
$MANDIR/man1/max3.1$MANUAL_SUFFIX
$MANDIR/man7/numio.7$MANUAL_SUFFIX
$DOCDIR/LICENSE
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
    # The footer a reader sees: this version and its release date, never
    # the day of the build.
    for page in man1/digitsum.1 man1/listmax.1 man1/max3.1 man7/numio.7; do
      installed=$prefix/$MANDIR/$page$MANUAL_SUFFIX
      if [ -n "$MANUAL_SUFFIX" ]; then header=$(gzip -dc "$installed" | head -n 1); else header=$(head -n 1 "$installed"); fi
      name=$(basename "$page")
      title=$(tr '[:lower:]' '[:upper:]' <<<"${name%.*}")
      case $header in
        ".TH $title ${name##*.} $RELEASE_DATE \"numio $VERSION\" \""*) ;;
        *) echo "$page: header '$header', expected the date $RELEASE_DATE and numio $VERSION"; exit 1 ;;
      esac
    done
    cmp -s "$prefix/$DOCDIR/LICENSE" "$here/../../LICENSE" || { echo "$DOCDIR/LICENSE is not LICENSE"; exit 1; }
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
