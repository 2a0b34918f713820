#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh PACKAGE_DIR BUILD_DIR [PROCESSOR]: checks the Debian
# packages that the build BUILD_DIR made for PROCESSOR (Debian's name for
# it; by default the building machine's), found in PACKAGE_DIR (or in
# NUMIO_PACKAGE_DIR when set): the control fields; the file lists, with the
# library where Debian keeps the processor's libraries in a build for /usr;
# what Debian asks of every package (copyright, changelog, compression);
# the manuals; programs of the processor's machine as they were built,
# static and hardened as the build makes them (hardening.sh), that give the
# right bytes and status, under the build's emulator for another
# processor; and a consumer built against the unpacked libnumio-dev, by its
# CMake package and by pkg-config.
#
# Run by ctest it is given the build's settings: VERSION, RELEASE_DATE,
# BINDIR, INCLUDEDIR, LIBDIR, MANDIR, STATIC_PROGRAMS, READELF,
# BUILT_PROGRAMS (the directory of the built programs) and what consumer.sh
# needs. Run by hand on a finished build, as for a cross build's packages,
# it reads them from the build's cache and NEWS.md; QEMU then names the
# emulator, if not the build's.
set -euo pipefail
packages=${NUMIO_PACKAGE_DIR:-$1}
build=$2
# The programs' names, one a line, as programs/CMakeLists.txt lists them.
mapfile -t programs <"$build/programs/names"
processor=${3:-$(dpkg --print-architecture)}
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"
# shellcheck source-path=SCRIPTDIR source=hardening.sh
. "$here/hardening.sh"

# The processor's line of cmake/processors.txt, by Debian's name: its
# multiarch triplet (the folder of its libraries), the triplet of its cross
# compiler (the prefix of its tools, the folder of its C library), which for
# i386 is not the multiarch one, whether Debian's toolchain links a static
# position-independent program for it (the start file rcrt1.o), and the
# machine of its programs as readelf names it.
triplet='' compiler_triplet='' pie='' machine=''
while read -r _ _ _ name _ _ its_packages its_triplet its_compiler_triplet its_pie its_machine; do
  [ "$name" = "$processor" ] && [ "$its_packages" = deb ] &&
    triplet=$its_triplet compiler_triplet=$its_compiler_triplet pie=$its_pie machine=$its_machine
done < <(grep '^linux ' "$source/cmake/processors.txt")
[ -n "$triplet" ] || { echo "$processor has no Debian packages in cmake/processors.txt"; exit 1; }

cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "no $cache: configure, build and package first"; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
VERSION=${VERSION:-$(cached CMAKE_PROJECT_VERSION)}
RELEASE_DATE=${RELEASE_DATE:-$(sed -n "s/^## $VERSION (\(.*\))\$/\1/p" "$source/NEWS.md")}
BINDIR=${BINDIR:-$(cached CMAKE_INSTALL_BINDIR)}
INCLUDEDIR=${INCLUDEDIR:-$(cached CMAKE_INSTALL_INCLUDEDIR)}
LIBDIR=${LIBDIR:-$(cached CMAKE_INSTALL_LIBDIR)}
# What is released is hardened: whether a program must be position-
# independent comes from the processor's line above, not from the build's
# own setting, which a build that lost its hardening would follow. Only a
# sanitizer's build, whose programs are never released, is not.
hardened_pie=$pie
[ "$(cached NUMIO_SANITIZE)" != ON ] || hardened_pie=OFF
# GNUInstallDirs caches it empty when it takes its default.
MANDIR=${MANDIR:-$(cached CMAKE_INSTALL_MANDIR)}
MANDIR=${MANDIR:-share/man}
STATIC_PROGRAMS=${STATIC_PROGRAMS:-$(cached NUMIO_STATIC_PROGRAMS_IN_EFFECT)}
READELF=${READELF:-$(cached CMAKE_READELF)}
BUILT_PROGRAMS=${BUILT_PROGRAMS:-$build/programs}
export GENERATOR=${GENERATOR:-$(cached CMAKE_GENERATOR)}
export PKG_CONFIG=${PKG_CONFIG:-pkg-config}
# A cross build's emulator; none for a native build.
emulator=$(cached NUMIO_QEMU)
[ -z "$emulator" ] || emulator=${QEMU:-$emulator}
if [ -n "$emulator" ]; then
  on_target() { "$emulator" "$@"; }
  export CXX=$compiler_triplet-g++ CXXFLAGS=""
else
  on_target() { "$@"; }
  export CXX=${CXX:-$(cached CMAKE_CXX_COMPILER)} CXXFLAGS=${CXXFLAGS:-}
fi

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

programs_deb=$packages/numio_${VERSION}-1_${processor}.deb
dev_deb=$packages/libnumio-dev_${VERSION}-1_${processor}.deb
for deb in "$programs_deb" "$dev_deb"; do
  [ -f "$deb" ] || { echo "no $deb; there are:"; ls "$packages"; exit 1; }
done
echo "checking $programs_deb and $dev_deb"

for deb in "$programs_deb" "$dev_deb"; do
  field "$deb" Version "${VERSION}-1"
  field "$deb" Architecture "$processor"
  field "$deb" Priority optional
  # A blank line in the control file would end the fields early.
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "$(basename "$deb"): no Maintainer"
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
  # Static programs need no library at run time, and take no dependency
  # from the building machine's libraries.
  field "$programs_deb" Depends ""
else
  depends=$(dpkg-deb -f "$programs_deb" Depends)
  grep -q libc6 <<<"$depends" ||
    fail "dynamic programs without a dependency on libc6"
fi

# In a build for /usr the library goes where Debian keeps the processor's
# libraries, so that the packages of two processors could sit side by side.
if [ "$(cached CMAKE_INSTALL_PREFIX)" = /usr ] && [ "$LIBDIR" != "lib/$triplet" ]; then
  fail "the library goes to /usr/$LIBDIR, not to Debian's /usr/lib/$triplet"
fi
expect_files "$programs_deb" <<END
$(for program in "${programs[@]}"; do echo "-rwxr-xr-x root/root ./usr/$BINDIR/$program"; done)
$(for program in "${programs[@]}"; do echo "-rw-r--r-- root/root ./usr/$MANDIR/man1/$program.1.gz"; done)
-rw-r--r-- root/root ./usr/$MANDIR/man7/numio.7.gz
-rw-r--r-- root/root ./usr/share/doc/numio/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/numio/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/numio/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/numio
END
expect_files "$dev_deb" <<END
-rw-r--r-- root/root ./usr/share/doc/libnumio-dev/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/libnumio-dev/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/libnumio-dev/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/libnumio-dev
-rw-r--r-- root/root ./usr/$INCLUDEDIR/numio/numio.h
-rw-r--r-- root/root ./usr/$INCLUDEDIR/numio/version.h
-rw-r--r-- root/root ./usr/$LIBDIR/libnumio.a
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioConfig.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioConfigVersion.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioTargets.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/cmake/numio/numioTargets-CONFIG.cmake
-rw-r--r-- root/root ./usr/$LIBDIR/pkgconfig/numio.pc
END

# The ar archive around them: debian-binary, then the control and the data
# members, each 0644 and owned by 0/0 whoever packs them and under any
# umask, in every .deb made.
for deb in "$packages"/*.deb; do
  members=$(ar tv "$deb" | awk '{ print $1, $2, $NF }' | sed 's/\.tar\.[a-z]*$/.tar/')
  expected=$'rw-r--r-- 0/0 debian-binary\nrw-r--r-- 0/0 control.tar\nrw-r--r-- 0/0 data.tar'
  if [ "$members" != "$expected" ]; then
    fail "$(basename "$deb"): ar members differ (< expected, > packed)"
    diff <(echo "$expected") <(echo "$members") || true
  fi
done

root=$scratch/root
dpkg-deb -x "$programs_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
for page in "${programs[@]/%/.1}" numio.7; do
  packaged=$root/usr/$MANDIR/man${page##*.}/$page.gz
  [ -f "$packaged" ] || continue # already reported with the file list
  gzip -dc "$packaged" | cmp -s - "$build/docs/$page" ||
    fail "$page.gz is not the page generated from docs/$page"
done

# Every compressed file as Debian wants it and as a rebuild gives it again:
# maximum compression (extra flags 02), no file name (flags 00), no time.
while IFS= read -r -d '' compressed; do
  header=$(od -An -tx1 -N9 "$compressed" | tr -d ' \n')
  [ "$header" = 1f8b08000000000002 ] ||
    fail "${compressed#"$root"/}: gzip header $header, expected 1f8b08000000000002 (gzip -9 -n)"
done < <(find "$root" -name '*.gz' -print0)

# The copyright file: machine-readable, with the copyright line and the
# permission text of LICENSE.
for package in numio libnumio-dev; do
  copyright=$root/usr/share/doc/$package/copyright
  [ -f "$copyright" ] || continue
  [ "$(head -n 1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
    fail "$package: copyright is not in the machine-readable format"
  holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
  grep -qx "Copyright: $holder" "$copyright" || fail "$package: copyright does not name '$holder'"
  # The licence field's text, unindented, is LICENSE from its first term on.
  sed -n '/^License: /,/^$/{/^License: /d;/^$/d;s/^ \.$//;s/^ //;p}' "$copyright" >"$scratch/terms"
  sed -n '/^Permission/,$p' "$source/LICENSE" | cmp -s - "$scratch/terms" ||
    fail "$package: the licence text in copyright is not that of LICENSE"
done

# The changelog: one entry, this version on the release date.
for package in numio libnumio-dev; do
  changelog=$root/usr/share/doc/$package/changelog.Debian.gz
  [ -f "$changelog" ] || continue
  gzip -dc "$changelog" >"$scratch/changelog"
  [ "$(head -n 1 "$scratch/changelog")" = "numio (${VERSION}-1) unstable; urgency=medium" ] ||
    fail "$package: changelog begins '$(head -n 1 "$scratch/changelog")'"
  date=$(LC_ALL=C date -u -R -d "$RELEASE_DATE")
  last=$(tail -n 1 "$scratch/changelog")
  grep -q -- "^ -- .* <.*>  $date\$" <<<"$last" ||
    fail "$package: changelog ends '$(tail -n 1 "$scratch/changelog")', expected the date $date"
done

# What a release build does not need is gone: the compilers' strings and a
# plain note; and the programs are the processor's, keep every segment of
# the built ones (RELRO among them), and each object its stack note.
# sections FILE: the names of its sections, of every member of an archive.
sections() { "$READELF" -S -W "$1" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'; }
# segments FILE: the types of its program headers, on one line.
segments() {
  "$READELF" -l -W "$1" |
    awk '/^Program Headers:/ { on = 1; next } /^$/ { on = 0 } on && $1 != "Type" && $1 != "[Requesting" { printf "%s ", $1 }'
}
machine_of() { "$READELF" -h "$1" | sed -n 's/^ *Machine: *//p'; }
for program in "${programs[@]}"; do
  packaged=$root/usr/$BINDIR/$program
  [ -f "$packaged" ] || continue
  [ "$(machine_of "$packaged")" = "$machine" ] ||
    fail "packaged $program is for $(machine_of "$packaged"), not $machine"
  if [ "$STATIC_PROGRAMS" = ON ]; then
    # By the table, not by what the build found: a hardened build that fell
    # back to a fixed address where a position-independent one links fails.
    check_shipped "packaged $program" "$packaged" "$hardened_pie"
  fi
  kept=$(sections "$packaged" | grep -xE '\.comment|\.note' | sort -u | tr '\n' ' ' || true)
  [ -z "$kept" ] || fail "packaged $program keeps $kept"
  [ "$(segments "$packaged")" = "$(segments "$BUILT_PROGRAMS/$program")" ] ||
    fail "packaged $program has the segments $(segments "$packaged")but the built one $(segments "$BUILT_PROGRAMS/$program")"
done
library=$root/usr/$LIBDIR/libnumio.a
if [ -f "$library" ]; then
  kept=$(sections "$library" | grep -xE '\.comment|\.note' | sort -u | tr '\n' ' ' || true)
  [ -z "$kept" ] || fail "packaged libnumio.a keeps $kept"
  stack_notes=$(sections "$library" | grep -cx '\.note\.GNU-stack' || true)
  members=$(ar t "$library" | wc -l)
  [ "$stack_notes" -eq "$members" ] ||
    fail "libnumio.a: $stack_notes of $members objects keep their stack note"
fi

bin=$root/usr/$BINDIR
if [ -x "$bin/digitsum" ] && [ -x "$bin/listmax" ] && [ -x "$bin/max3" ]; then
  expect_run "packaged digitsum" '123\n' 360d0a 0 on_target "$bin/digitsum"
  expect_run "packaged listmax" '3\n4 -2 9\n' 390d0a 0 on_target "$bin/listmax"
  expect_run "packaged max3" '7 -3 12\n' 31320d0a 0 on_target "$bin/max3"
  # shellcheck disable=SC2016 # hexadecimal tokens, not expansions
  expect_run "packaged max3" '$80000000 -1 x7FFFFFFF' 323134373438333634370d0a 0 \
    on_target "$bin/max3"
  expect_report "packaged listmax" '3\n4 x\n' on_target "$bin/listmax"
fi

# A program of one's own, built against the unpacked development package as
# if it were installed in /usr: its CMake package and its .pc file must find
# their files relative to where they are. A cross build's consumer is built
# with the build's toolchain, and check_consumer, which runs a program by
# its path, is given a launcher that starts it under the emulator, on the
# cross C library for the dynamic one that pkg-config builds.
consumer_modes
for mode in "${modes[@]}"; do
  work=$scratch/consumer-$mode
  built=0
  if [ -n "$emulator" ] && [ "$mode" = cmake ]; then
    CMAKE_TOOLCHAIN_FILE=$(cached CMAKE_TOOLCHAIN_FILE) \
      build_consumer "$mode" "$root/usr" "$here/consumer" "$work" || built=$?
  else
    build_consumer "$mode" "$root/usr" "$here/consumer" "$work" || built=$?
  fi
  if [ "$built" -ne 0 ]; then
    fail "consumer does not build by $mode against the package"
    continue
  fi
  [ "$(machine_of "$work/echo_number")" = "$machine" ] ||
    fail "consumer built by $mode is for $(machine_of "$work/echo_number"), not $machine"
  consumer=$work/echo_number
  if [ -n "$emulator" ]; then
    consumer=$work/echo_number-under-emulator
    cat >"$consumer" <<END
#!/bin/sh
QEMU_LD_PREFIX=/usr/$compiler_triplet exec "$emulator" "$work/echo_number"
END
    chmod +x "$consumer"
  fi
  check_consumer "$consumer" || fail "consumer built by $mode against the package"
done

[ "$failures" -eq 0 ] || exit 1
echo "$processor packages: fields, files, programs and consumers all as expected"
