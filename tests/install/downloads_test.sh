#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# downloads_test.sh BUILD_DIR: the build's two Linux downloads agree, beside
# tarball_test.sh's checks of the tarball alone: the tarball
# numio-VERSION-linux-PROCESSOR.tar.gz unpacks into one folder of that
# name, which holds the programs and the manuals of the Debian package
# numio, byte for byte (the manuals uncompressed), README.txt, the text for
# Linux of this version, and LICENSE, and nothing else. The packages are those in NUMIO_PACKAGE_DIR, or else
# made here. Needs VERSION, BINDIR and MANDIR.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"
mapfile -t programs <"$build/programs/names"
MANDIR=${MANDIR:-share/man}

packages=${NUMIO_PACKAGE_DIR:-}
if [ -z "$packages" ]; then
  packages=$scratch/made
  own_packages "$build" DEB "$scratch/deb" || exit 1
  own_packages "$build" TGZ "$scratch/tgz" || exit 1
  mkdir "$packages"
  cp "$scratch"/deb/*.deb "$scratch"/tgz/*.tar.gz "$packages"/
fi
shopt -s nullglob
tarballs=("$packages/numio-$VERSION-linux-"*.tar.gz)
debs=("$packages/numio_${VERSION}-1_"*.deb)
shopt -u nullglob
if [ ${#tarballs[@]} -ne 1 ] || [ ${#debs[@]} -ne 1 ]; then
  echo "not one Linux tarball and one numio package in $packages:"
  ls "$packages"
  exit 1
fi
folder=$(basename "${tarballs[0]}" .tar.gz)

# Owned by root as the package's files are, whoever packed it (a check
# that a build by root cannot fail; .ci/reproducible packs as another user).
owners=$(tar --numeric-owner -tvzf "${tarballs[0]}" | awk '{ print $2 }' | sort -u | tr '\n' ' ')
[ "$owners" = "0/0 " ] || fail "$folder.tar.gz: members owned by $owners, not 0/0"

mkdir "$scratch/tarball" "$scratch/deb-root"
tar -xzf "${tarballs[0]}" -C "$scratch/tarball"
dpkg-deb -x "${debs[0]}" "$scratch/deb-root"
tops=$(ls -A "$scratch/tarball")
[ "$tops" = "$folder" ] || fail "$folder.tar.gz unpacks into '$(tr '\n' ' ' <<<"$tops")', not $folder/"
unpacked=$scratch/tarball/$folder
deb=$scratch/deb-root/usr

expected="LICENSE README.txt numio.7"
for program in "${programs[@]}"; do expected="$expected $program $program.1"; done
expected=$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')
found=$( (cd "$unpacked" 2>/dev/null && find . -mindepth 1 -printf '%P\n') | sort | tr '\n' ' ')
[ "$found" = "$expected" ] || fail "$folder/ holds '$found', not '$expected'"

for program in "${programs[@]}"; do
  [ -f "$unpacked/$program" ] || continue
  cmp -s "$unpacked/$program" "$deb/$BINDIR/$program" ||
    fail "$program in the tarball is not the one of the Debian package"
done
for page in "${programs[@]/%/.1}" numio.7; do
  [ -f "$unpacked/$page" ] || continue
  gzip -dc "$deb/$MANDIR/man${page##*.}/$page.gz" | cmp -s - "$unpacked/$page" ||
    fail "$page in the tarball is not the one of the Debian package"
done

# The user's text for Linux, of this version.
if [ -f "$unpacked/README.txt" ] && [ "$(sed -n 1p "$unpacked/README.txt")" != "numio $VERSION for Linux" ]; then
  fail "README.txt begins '$(sed -n 1p "$unpacked/README.txt")', not 'numio $VERSION for Linux'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$folder.tar.gz: the programs and manuals of $(basename "${debs[0]}"), with README.txt and LICENSE"
