#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# processors_test.sh SOURCE: the tables of docs/processors.md name the
# processors of cmake/processors.txt, each in its row and in the list's
# order: the Linux table (a row a processor, naming its development
# preset's workflow), the Windows table (its presets and its ZIP) and the
# table of packages (its package preset, Debian packages, library folder
# and tarball); and every preset the list names is a configure preset.
set -euo pipefail
source=$1
list=$source/cmake/processors.txt
text=$source/docs/processors.md
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

# rows HEADER: the rows of the table of text whose header line is HEADER.
rows() {
  awk -v header="$1" '
    $0 == header { inside = 1; getline; next }
    inside && /^\|/ { print; next }
    inside { exit }' "$text"
}
# first_words ROWS: each row's first cell's first word.
first_words() { sed -n 's/^| *\([^ |]*\).*/\1/p' <<<"$1" | tr '\n' ' '; }
# row_has ROW WHAT TEXT: the row holds TEXT.
row_has() {
  [[ $1 == *"$3"* ]] || fail "docs/processors.md: the row of $2 does not name $3: $1"
}
preset_exists() {
  grep -E "^ *\{?\"name\": \"$1\"" "$source/CMakePresets.json" >/dev/null ||
    fail "cmake/processors.txt names $1, which is not a preset of CMakePresets.json"
}

linux=$(grep '^linux ' "$list")
windows=$(grep '^windows ' "$list")
if [ -z "$linux" ] || [ -z "$windows" ]; then
  echo "$list lists no Linux or no Windows processor"
  exit 1
fi

table=$(rows '| processor | build | token kernel | tests |')
want=$(awk '{printf "%s ", $2}' <<<"$linux")
[ "$(first_words "$table")" = "$want" ] ||
  fail "docs/processors.md: the Linux table's rows are '$(first_words "$table")', the list's '$want'"
packages=$(rows '| preset | packages | library under | tarball |')
package_rows=""
while read -r _ shown machine debian preset _ kind multiarch _; do
  [ "$preset" != - ] || continue
  preset_exists "$preset"
  preset_exists "package-$debian"
  row=$(grep -F "| $shown " <<<"$table" || true)
  row_has "$row" "$shown" "\`cmake --workflow --preset $preset\`"
  [ "$kind" = deb ] || continue
  package_rows+="\`package-$debian\` "
  row=$(grep -F "| \`package-$debian\` |" <<<"$packages" || true)
  for part in "_${debian}.deb" "/usr/lib/$multiarch\`" "-linux-$machine.tar.gz"; do
    row_has "$row" "package-$debian" "$part"
  done
done <<<"$linux"
[ "$(first_words "$packages")" = "$package_rows" ] ||
  fail "docs/processors.md: the package table's rows are '$(first_words "$packages")', the list's '$package_rows'"

table=$(rows '| processor | build | token kernel | tests | package |')
want=$(awk '{printf "%s ", $2}' <<<"$windows")
[ "$(first_words "$table")" = "$want" ] ||
  fail "docs/processors.md: the Windows table's rows are '$(first_words "$table")', the list's '$want'"
while read -r _ shown machine preset gcc_preset; do
  preset_exists "$preset"
  preset_exists "$gcc_preset"
  row=$(grep -F "| $shown " <<<"$table" || true)
  for part in "\`$preset\`" "\`$gcc_preset\`" "-windows-$machine.zip"; do
    row_has "$row" "$shown" "$part"
  done
done <<<"$windows"

[ "$failures" -eq 0 ] || exit 1
echo "docs/processors.md: $(grep -c '' <<<"$linux") Linux and $(grep -c '' <<<"$windows") Windows processors, as cmake/processors.txt lists them"
