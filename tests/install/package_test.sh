#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh PACKAGE_DIR SOURCE_DIR BUILD_DIR: checks the Debian
# packages that make_packages.sh made in PACKAGE_DIR (or those in
# NUMIO_PACKAGE_DIR when set): control fields, the file lists, what Debian
# asks of every package (copyright, changelog, compression), the manuals and
# programs, and a consumer built against the unpacked development package.
# Needs VERSION, RELEASE_DATE, BINDIR, INCLUDEDIR, LIBDIR, MANDIR,
# STATIC_PROGRAMS, READELF, BUILT_PROGRAMS (the directory of the built
# programs) and what consumer.sh needs.
set -euo pipefail
packages=${NUMIO_PACKAGE_DIR:-$1}
source=$2 build=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

architecture=$(dpkg --print-architecture)
programs_deb=$packages/numio_${VERSION}-1_${architecture}.deb
dev_deb=$packages/libnumio-dev_${VERSION}-1_${architecture}.deb
for deb in "$programs_deb" "$dev_deb"; do
  [ -f "$deb" ] || { echo "no $deb; there are:"; ls "$packages"; exit 1; }
done
echo "checking $programs_deb and $dev_deb"

for deb in "$programs_deb" "$dev_deb"; do
  field "$deb" Version "${VERSION}-1"
  field "$deb" Architecture "$architecture"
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
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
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
  head -n 1 "$scratch/changelog" | grep -qxF "numio (${VERSION}-1) unstable; urgency=medium" ||
    fail "$package: changelog begins '$(head -n 1 "$scratch/changelog")'"
  date=$(LC_ALL=C date -u -R -d "$RELEASE_DATE")
  tail -n 1 "$scratch/changelog" | grep -q -- "^ -- .* <.*>  $date\$" ||
    fail "$package: changelog ends '$(tail -n 1 "$scratch/changelog")', expected the date $date"
done

# What a release build does not need is gone: the compilers' strings and a
# plain note; and the programs keep every segment of the built ones (RELRO
# among them), and each object its stack note.
# sections FILE: the names of its sections, of every member of an archive.
sections() { "$READELF" -S -W "$1" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'; }
# segments FILE: the types of its program headers, on one line.
segments() {
  "$READELF" -l -W "$1" |
    awk '/^Program Headers:/ { on = 1; next } /^$/ { on = 0 } on && $1 != "Type" && $1 != "[Requesting" { printf "%s ", $1 }'
}
for program in digitsum listmax max3; do
  packaged=$root/usr/$BINDIR/$program
  [ -f "$packaged" ] || continue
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
if [ -x "$root/usr/$BINDIR/digitsum" ]; then
  out=$(printf '123\n' | "$root/usr/$BINDIR/digitsum" | od -An -tx1 | tr -d ' \n')
  [ "$out" = 360d0a ] || fail "packaged digitsum gave $out for 123, expected 360d0a"
fi

# The unpacked tree stands in for /usr: its CMake package and its .pc file
# must find their files relative to where they are.
consumer_modes
for mode in "${modes[@]}"; do
  if build_consumer "$mode" "$root/usr" "$here/consumer" "$scratch/consumer-$mode"; then
    check_consumer "$scratch/consumer-$mode/echo_number" ||
      fail "consumer built by $mode against the package"
  else
    fail "consumer does not build by $mode against the package"
  fi
done

[ "$failures" -eq 0 ] || exit 1
