#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR: makes the Debian packages of the
# build with CPack in a temporary directory and checks them: control fields,
# the file lists, the compressed manuals, and a consumer built against the
# unpacked development package. Needs VERSION, BINDIR, INCLUDEDIR, LIBDIR,
# MANDIR, STATIC_PROGRAMS and what consumer.sh needs. With NUMIO_PACKAGE_DIR
# set, the packages already made there are checked instead.
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

packages=${NUMIO_PACKAGE_DIR:-}
if [ -z "$packages" ]; then
  packages=$scratch/out
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$packages" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
fi
architecture=$(dpkg --print-architecture)
programs_deb=$packages/numio_${VERSION}-1_${architecture}.deb
dev_deb=$packages/libnumio-dev_${VERSION}-1_${architecture}.deb
for deb in "$programs_deb" "$dev_deb"; do
  [ -f "$deb" ] || { echo "no $deb; there are:"; ls "$packages"; exit 1; }
done
echo "checking $programs_deb and $dev_deb"

# field DEB NAME EXPECTED
field() {
  local actual
  actual=$(dpkg-deb -f "$1" "$2")
  [ "$actual" = "$3" ] || fail "$(basename "$1"): $2 is '$actual', expected '$3'"
}
for deb in "$programs_deb" "$dev_deb"; do
  field "$deb" Version "${VERSION}-1"
  field "$deb" Architecture "$architecture"
  field "$deb" Priority optional
  # A blank line in the control file would end the fields early.
  for name in Maintainer; do
    [ -n "$(dpkg-deb -f "$deb" "$name")" ] || fail "$(basename "$deb"): no $name"
  done
  # A synopsis line, then an extended description of several lines.
  description=$(dpkg-deb -f "$deb" Description)
  [ "$(wc -l <<<"$description")" -ge 4 ] ||
    fail "$(basename "$deb"): description too short: $description"
done
field "$programs_deb" Package numio
field "$programs_deb" Section utils
field "$dev_deb" Package libnumio-dev
field "$dev_deb" Section libdevel
if [ "$STATIC_PROGRAMS" = ON ]; then
  # Static programs need no library at run time.
  field "$programs_deb" Depends ""
else
  dpkg-deb -f "$programs_deb" Depends | grep -q libc6 ||
    fail "dynamic programs without a dependency on libc6"
fi

# files DEB: the regular files of a package, with mode and owner.
files() { dpkg-deb -c "$1" | awk '$1 ~ /^-/ { print $1, $2, $6 }' | sort; }
expect_files() {
  local deb=$1 expected actual
  expected=$(sort)
  actual=$(files "$deb" | sed 's|numioTargets-[a-z]*\.cmake$|numioTargets-CONFIG.cmake|')
  if [ "$actual" != "$expected" ]; then
    fail "$(basename "$deb"): files differ (< expected, > packaged)"
    diff <(echo "$expected") <(echo "$actual") || true
  fi
}
expect_files "$programs_deb" <<END
-rwxr-xr-x root/root ./usr/$BINDIR/digitsum
-rwxr-xr-x root/root ./usr/$BINDIR/listmax
-rwxr-xr-x root/root ./usr/$BINDIR/max3
-rw-r--r-- root/root ./usr/$MANDIR/man1/digitsum.1.gz
-rw-r--r-- root/root ./usr/$MANDIR/man1/listmax.1.gz
-rw-r--r-- root/root ./usr/$MANDIR/man1/max3.1.gz
-rw-r--r-- root/root ./usr/$MANDIR/man7/numio.7.gz
END
expect_files "$dev_deb" <<END
-rw-r--r-- root/root ./usr/$INCLUDEDIR/numio/numio.h
-rw-r--r-- root/root ./usr/$LIBDIR/libnumio.a
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioConfig.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioConfigVersion.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioTargets.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioTargets-CONFIG.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/pkgconfig/numio.pc
END

root=$scratch/root
dpkg-deb -x "$programs_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
for page in digitsum.1 listmax.1 max3.1 numio.7; do
  packaged=$root/usr/$MANDIR/man${page##*.}/$page.gz
  [ -f "$packaged" ] || continue # already reported with the file list
  gzip -dc "$packaged" | cmp -s - "$source/docs/$page" ||
    fail "$page.gz is not docs/$page compressed"
done
if [ -x "$root/usr/$BINDIR/digitsum" ]; then
  out=$(printf '123\n' | "$root/usr/$BINDIR/digitsum" | od -An -tx1 | tr -d ' \n')
  [ "$out" = 360d0a ] || fail "packaged digitsum gave $out for 123, expected 360d0a"
fi

# The unpacked tree stands in for /usr: its CMake package and its .pc file
# must find their files relative to where they are.
modes=(cmake)
if command -v "$PKG_CONFIG" >/dev/null 2>&1; then
  modes+=(pkg-config)
else
  echo "pkg-config not found: the package's numio.pc is not tried"
fi
for mode in "${modes[@]}"; do
  if build_consumer "$mode" "$root/usr" "$here/consumer" "$scratch/consumer-$mode"; then
    check_consumer "$scratch/consumer-$mode/echo_number" ||
      fail "consumer built by $mode against the package"
  else
    fail "consumer does not build by $mode against the package"
  fi
done

[ "$failures" -eq 0 ] || exit 1
