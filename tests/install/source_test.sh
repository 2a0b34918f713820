#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# source_test.sh BUILD_DIR SOURCE_DIR: makes the source package of the build
# (CPack's source TGZ) and checks it: one top directory numio-VERSION that
# holds LICENSE and every file git tracks, and nothing of a build tree or of
# the repository itself; made twice in a row, it packs the same files;
# unpacked, it configures without any test tool, builds, and passes its
# example tests. Needs VERSION, CPACK, GENERATOR, CXX.
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

# Run without -B, cpack writes into the build tree, never into the folder it
# is run from (the top of the source tree, as the README shows it).
config=$build/CPackSourceConfig.cmake
directory=$(sed -n 's/^set(CPACK_PACKAGE_DIRECTORY "\(.*\)")$/\1/p' "$config")
[ "$directory" = "$(cd "$build" && pwd)" ] ||
  fail "$config writes the source package into '$directory', not the build tree"

# Two runs in a row, from the top of the source tree, each into a folder of
# the build tree of its own: a build tree inside the source tree shows
# whether the second run packs what the first one wrote.
out=$(mktemp -d "$build/source-package.XXXXXX")
trap 'rm -rf "$scratch" "$out"' EXIT
top=numio-$VERSION
for run in first second; do
  (cd "$source" && "${CPACK:-cpack}" --config "$config" -B "$out/$run") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
  [ -f "$out/$run/$top.tar.gz" ] || { echo "no $top.tar.gz; there are:"; ls "$out/$run"; exit 1; }
  tar -tzf "$out/$run/$top.tar.gz" | sort >"$scratch/entries.$run"
done
if ! cmp -s "$scratch/entries.first" "$scratch/entries.second"; then
  fail "a second run packs other files (< first, > second):"
  diff "$scratch/entries.first" "$scratch/entries.second" || true
fi
tarball=$out/first/$top.tar.gz
cp "$scratch/entries.first" "$scratch/entries"
echo "$top.tar.gz: $(grep -vc '/$' "$scratch/entries") files"

outside=$(grep -v "^$top/" "$scratch/entries" || true)
[ -z "$outside" ] || fail "entries outside $top/: $outside"
unwanted=$(grep -E "^$top/(build|out)/|/\.git(/|$)" "$scratch/entries" || true)
[ -z "$unwanted" ] || fail "a build tree or the repository is packed: $(head -n 5 <<<"$unwanted")"
for file in LICENSE README.md CMakeLists.txt CMakePresets.json docs/digitsum.1 numio/numio.h; do
  grep -qxF "$top/$file" "$scratch/entries" || fail "$file is not packed"
done
# A file that git tracks and the work tree still has must be in it.
if command -v git >/dev/null && git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  missing=0
  while IFS= read -r -d '' file; do
    [ -e "$source/$file" ] || continue
    grep -qxF "$top/$file" "$scratch/entries" || { echo "not packed: $file"; missing=$((missing + 1)); }
  done < <(git -C "$source" ls-files -z)
  [ "$missing" -eq 0 ] || fail "$missing tracked files are not packed"
else
  echo "not a git checkout: the packed files are not compared with the tracked ones"
fi

# What a user does with the release: configure, with no GoogleTest to be
# found; build; and run the examples. The flags of this build are not theirs.
unset CXXFLAGS
tar -xzf "$tarball" -C "$scratch"
unpacked=$scratch/$top
if ! cmake -S "$unpacked" -B "$scratch/build" -G "$GENERATOR" -DCMAKE_CXX_COMPILER="$CXX" \
       -DCMAKE_BUILD_TYPE=Release -DNUMIO_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
       >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log"
  fail "the unpacked source does not configure"
elif ! cmake --build "$scratch/build" >"$scratch/build.log" 2>&1; then
  tail -n 40 "$scratch/build.log"
  fail "the unpacked source does not build"
elif ! ctest --test-dir "$scratch/build" --no-tests=error >"$scratch/ctest.log" 2>&1; then
  cat "$scratch/ctest.log"
  fail "the unpacked source fails its examples"
else
  grep -E '^[0-9]+% tests passed' "$scratch/ctest.log"
fi

[ "$failures" -eq 0 ] || exit 1
