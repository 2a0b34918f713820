#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tarball_test.sh BUILD_DIR [PACKAGE_DIR]: checks the Linux download of the
# build, numio-VERSION-linux-PROCESSOR.tar.gz: the one found in PACKAGE_DIR
# (or NUMIO_PACKAGE_DIR), or else one that CPack makes here. It holds one
# folder with exactly the programs, the manuals, README.txt and LICENSE; the
# programs are the build's processor's, static, position-independent where
# the build makes them so, with no executable stack or segment (see
# hardening.sh), and each runs with nothing else present: in a chroot of the unpacked folder on the build's own processor,
# and under the build's emulator with an empty folder as its library root
# for any other.
set -euo pipefail
build=$1
packages=${NUMIO_PACKAGE_DIR:-${2:-}}
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "no $cache"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
# The programs' names, one a line, as programs/CMakeLists.txt lists them.
mapfile -t programs <"$build/programs/names"
# A cross build's emulator; none for a native build.
qemu=$(sed -n 's/^NUMIO_QEMU:[A-Z]*=//p' "$cache")

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"
# shellcheck source-path=SCRIPTDIR source=hardening.sh
. "$here/hardening.sh"
pie=$(sed -n 's/^NUMIO_PROGRAMS_PIE:[A-Z]*=//p' "$cache")

if [ -n "$packages" ]; then
  shopt -s nullglob
  tarballs=("$packages"/numio-"$version"-linux-*.tar.gz)
  shopt -u nullglob
  [ ${#tarballs[@]} -eq 1 ] || { echo "not one Linux tarball in $packages:"; ls "$packages"; exit 1; }
  tarball=${tarballs[0]}
else
  own_packages "$build" TGZ "$scratch/made" || exit 1
  tarball=$(find "$scratch/made" -maxdepth 1 -name "numio-$version-linux-*.tar.gz" -print -quit)
  [ -n "$tarball" ] || { echo "CPack made no Linux tarball:"; cat "$scratch/made.log"; exit 1; }
fi
top=$(basename "$tarball" .tar.gz)
echo "checking $tarball"

# Every file, with its mode.
entries=$(tar -tvzf "$tarball" | awk '{ print $1, $NF }' | sort -k 2)
expected=$(sort -k 2 <<END
$(for program in "${programs[@]}"; do echo "-rwxr-xr-x $top/$program"; done)
$(for program in "${programs[@]}"; do echo "-rw-r--r-- $top/$program.1"; done)
-rw-r--r-- $top/numio.7
-rw-r--r-- $top/README.txt
-rw-r--r-- $top/LICENSE
END
)
if [ "$entries" != "$expected" ]; then
  fail "$(basename "$tarball"): entries differ (< expected, > packed)"
  diff <(echo "$expected") <(echo "$entries") || true
fi

root=$scratch/root
mkdir "$root"
tar -xzf "$tarball" -C "$root"
unpacked=$root/$top
cmp -s "$unpacked/LICENSE" "$source/LICENSE" || fail "LICENSE is not the source's LICENSE"
cmp -s "$unpacked/README.txt" "$build/linux/README.txt" ||
  fail "README.txt is not the one generated from docs/linux.txt"
for page in "${programs[@]/%/.1}" numio.7; do
  [ -f "$unpacked/$page" ] || continue
  cmp -s "$unpacked/$page" "$build/docs/$page" || fail "$page is not the page generated from docs/$page"
done

# Static programs of the build's processor, as the build's own are.
machine() { "${READELF:-readelf}" -h "$1" | sed -n 's/^ *Machine: *//p'; }
built_machine=$(machine "$build/programs/${programs[0]}")
for program in "${programs[@]}"; do
  image=$unpacked/$program
  [ -f "$image" ] || continue
  [ "$(machine "$image")" = "$built_machine" ] ||
    fail "$program is for $(machine "$image"), the build for $built_machine"
  check_shipped "$program" "$image" "$pie"
  # Stripped as the packages are: no symbols, nor the compilers' strings.
  kept=$("${READELF:-readelf}" -S -W "$image" | grep -oE ' \.(symtab|comment|note) ' | tr -d ' ' | tr '\n' ' ' || true)
  [ -z "$kept" ] || fail "$program keeps $kept"
done

# Nothing else present: the unpacked folder is the whole file system of a
# chroot, or an empty folder is the emulator's library root.
if [ -n "$qemu" ]; then
  empty=$scratch/empty
  mkdir "$empty"
  launch() { "$qemu" -L "$empty" "$unpacked/$1"; }
  where="under $(basename "$qemu") -L <an empty folder>"
elif [ "$(id -u)" -eq 0 ]; then
  launch() { chroot "$unpacked" "/$1"; }
  where="in a chroot of the unpacked folder"
elif unshare --user --map-root-user true 2>/dev/null; then
  launch() { unshare --user --map-root-user chroot "$unpacked" "/$1"; }
  where="in a chroot of the unpacked folder (a user namespace)"
else
  echo "neither root nor a user namespace: the programs cannot run in a chroot here"
  [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ] && { echo "NUMIO_REQUIRE_TOOLS=1: a check that cannot run fails"; exit 1; }
  exit 77
fi

# run PROGRAM INPUT EXPECTED_HEX EXPECTED_STATUS, with the program launched so.
run() { expect_run "$1 $where" "$2" "$3" "$4" launch "$1"; }
run digitsum '123\n' 360d0a 0
run listmax '3\n4 -2 9\n' 390d0a 0
run max3 '7 -3 12\n' 31320d0a 0
expect_report "max3 $where" '1 2 x\n' launch max3

[ "$failures" -eq 0 ] || exit 1
echo "$top.tar.gz: the files as expected; the programs static$([ "$pie" = ON ] && echo ", position-independent"), run $where"
