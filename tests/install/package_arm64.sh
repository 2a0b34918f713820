#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_arm64.sh BUILD_DIR: checks the arm64 Debian packages that CPack
# wrote into the cross build BUILD_DIR (preset package-arm64): the control
# fields; the file lists, in Debian's multiarch layout; programs that are
# static aarch64 images and give the right bytes and status under
# qemu-aarch64; and the consumer example cross-built against the unpacked
# libnumio-dev, by its CMake package (static, through the aarch64 toolchain
# file) and by pkg-config (dynamic, run on the cross C library). What is the
# same on every architecture, such as the manuals' bytes, is left to
# package_test.sh. QEMU names the emulator (default qemu-aarch64).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"

target=aarch64-linux-gnu
architecture=arm64
qemu=${QEMU:-qemu-aarch64}
cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "no $cache: configure and package with the preset package-arm64 first"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

programs_deb=$build/numio_${version}-1_${architecture}.deb
dev_deb=$build/libnumio-dev_${version}-1_${architecture}.deb
for deb in "$programs_deb" "$dev_deb"; do
  [ -f "$deb" ] || { echo "no $deb; there are:"; ls "$build"/*.deb; exit 1; }
done
echo "checking $programs_deb and $dev_deb"

for deb in "$programs_deb" "$dev_deb"; do
  field "$deb" Version "${version}-1"
  field "$deb" Architecture "$architecture"
  field "$deb" Priority optional
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "$(basename "$deb"): no Maintainer"
done
field "$programs_deb" Package numio
field "$programs_deb" Section utils
# Static programs: nothing to depend on, and no dependency taken from the
# building machine's libraries.
field "$programs_deb" Depends ""
field "$dev_deb" Package libnumio-dev
field "$dev_deb" Section libdevel

# expect_files DEB < LIST: the regular files of a package, with mode and owner.
expect_files() {
  local deb=$1 expected actual
  expected=$(sort)
  actual=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $1, $2, $6 }' |
    sed 's|numioTargets-[a-z]*\.cmake$|numioTargets-CONFIG.cmake|' | sort)
  if [ "$actual" != "$expected" ]; then
    fail "$(basename "$deb"): files differ (< expected, > packaged)"
    diff <(echo "$expected") <(echo "$actual") || true
  fi
}
expect_files "$programs_deb" <<END
-rwxr-xr-x root/root ./usr/bin/digitsum
-rwxr-xr-x root/root ./usr/bin/listmax
-rwxr-xr-x root/root ./usr/bin/max3
-rw-r--r-- root/root ./usr/share/man/man1/digitsum.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/listmax.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/max3.1.gz
-rw-r--r-- root/root ./usr/share/man/man7/numio.7.gz
-rw-r--r-- root/root ./usr/share/doc/numio/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/numio/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/numio/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/numio
END
# The library goes where Debian keeps an architecture's libraries, so that
# the arm64 and amd64 packages could sit side by side.
expect_files "$dev_deb" <<END
-rw-r--r-- root/root ./usr/include/numio/numio.h
-rw-r--r-- root/root ./usr/lib/$target/libnumio.a
-rw-r--r-- root/root ./usr/lib/$target/cmake/numio/numioConfig.cmake
-rw-r--r-- root/root ./usr/lib/$target/cmake/numio/numioConfigVersion.cmake
-rw-r--r-- root/root ./usr/lib/$target/cmake/numio/numioTargets.cmake
-rw-r--r-- root/root ./usr/lib/$target/cmake/numio/numioTargets-CONFIG.cmake
-rw-r--r-- root/root ./usr/lib/$target/pkgconfig/numio.pc
-rw-r--r-- root/root ./usr/share/doc/libnumio-dev/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/libnumio-dev/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/libnumio-dev/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/libnumio-dev
END

root=$scratch/root
dpkg-deb -x "$programs_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"

# The programs link glibc statically (there is no musl cross toolchain for
# aarch64 in Debian), so they run anywhere without a library.
for program in digitsum listmax max3; do
  image=$root/usr/bin/$program
  [ -f "$image" ] || continue
  kind=$(file -b "$image")
  case $kind in
    *"ARM aarch64"*"statically linked"*) ;;
    *) fail "$program is not a static aarch64 image: $kind" ;;
  esac
done

# run PROGRAM INPUT EXPECTED_HEX EXPECTED_STATUS
run() {
  local program=$1 input=$2 expected=$3 expected_status=$4 out status=0
  printf '%b' "$input" >"$scratch/in"
  "$qemu" "$root/usr/bin/$program" <"$scratch/in" >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(od -An -tx1 "$scratch/out" | tr -d ' \n')
  if [ "$status" -ne "$expected_status" ] || [ "$out" != "$expected" ] || [ -s "$scratch/err" ]; then
    fail "$program on '$input': status $status, bytes $out, expected $expected_status and $expected"
    [ -s "$scratch/err" ] && cat "$scratch/err"
  fi
  return 0
}
run digitsum '123\n' 360d0a 0
run listmax '3\n4 -2 9\n' 390d0a 0
run max3 '7 -3 12\n' 31320d0a 0
# shellcheck disable=SC2016 # hexadecimal tokens, not expansions
run max3 '$80000000 -1 x7FFFFFFF' 323134373438333634370d0a 0
# The report line: "Runtime error 106 at ", an address, NUL CR LF.
status=0
printf '3\n4 x\n' | "$qemu" "$root/usr/bin/listmax" >"$scratch/report" || status=$?
if [ "$status" -ne 106 ] || [ "$(wc -c <"$scratch/report")" -ne 32 ] ||
   [ "$(head -c 21 "$scratch/report")" != "Runtime error 106 at " ]; then
  fail "listmax on a bad value: status $status and:"
  od -c "$scratch/report"
fi

# A program of one's own, cross-built against the unpacked development
# package as if it were installed in /usr. check_consumer runs a program by
# its path, so it is given a launcher that starts the image under qemu, on
# the cross C library for the dynamic one.
export GENERATOR=${GENERATOR:-$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")}
export PKG_CONFIG=${PKG_CONFIG:-pkg-config}
export CXX=$target-g++ CXXFLAGS=""
consumer_modes
for mode in "${modes[@]}"; do
  work=$scratch/consumer-$mode
  built=0
  if [ "$mode" = cmake ]; then
    CMAKE_TOOLCHAIN_FILE=$source/cmake/toolchains/$target.cmake \
      build_consumer "$mode" "$root/usr" "$here/consumer" "$work" || built=$?
  else
    build_consumer "$mode" "$root/usr" "$here/consumer" "$work" || built=$?
  fi
  if [ "$built" -ne 0 ]; then
    fail "consumer does not build by $mode against the package"
    continue
  fi
  kind=$(file -b "$work/echo_number")
  case $kind in
    *"ARM aarch64"*) echo "consumer by $mode: ${kind%%, BuildID*}" ;;
    *) fail "consumer built by $mode is not an aarch64 image: $kind" ;;
  esac
  cat >"$work/echo_number-under-qemu" <<END
#!/bin/sh
QEMU_LD_PREFIX=/usr/$target exec "$qemu" "$work/echo_number"
END
  chmod +x "$work/echo_number-under-qemu"
  check_consumer "$work/echo_number-under-qemu" ||
    fail "consumer built by $mode against the package"
done

[ "$failures" -eq 0 ] || exit 1
echo "arm64 packages: fields, files, programs under $qemu and consumers all as expected"
