#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# windows_zip_test.sh BUILD_DIR CPACK VERSION PROCESSOR: the ZIP of a Windows
# build for PROCESSOR (x86_64, i686), as CPack makes it: one folder with
# exactly the programs, README.txt (the one guide: no README.md), the
# manuals as text and LICENSE, all in CR LF lines as every Windows editor
# shows them; README.txt and the manuals plain ASCII, written for Windows
# (no Unix device, no od -c, no Linux error numbers; the manuals name cmd's
# and PowerShell's exit codes), the manuals with no word hyphenated at a
# line's end.
set -euo pipefail
build=$1 cpack=$2 version=$3 processor=$4
here=$(cd "$(dirname "$0")" && pwd)
# The programs' names, one a line, as programs/CMakeLists.txt lists them.
mapfile -t programs <"$build/programs/names"
# shellcheck source-path=SCRIPTDIR source=../install/checks.sh
. "$here/../install/checks.sh"

"$cpack" --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/made" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
top=numio-$version-windows-$processor
zip=$scratch/made/$top.zip
[ -f "$zip" ] || { echo "no $top.zip:"; cat "$scratch/cpack.log"; exit 1; }

entries=$(cd "$scratch" && cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$(sort <<END
$(for program in "${programs[@]}"; do echo "$top/$program.exe"; done)
$top/README.txt
$top/LICENSE
$(for program in "${programs[@]}"; do echo "$top/manuals/$program.txt"; done)
$top/manuals/numio.txt
END
)
if [ "$entries" != "$expected" ]; then
  fail "$top.zip: entries differ (< expected, > packed)"
  diff <(echo "$expected") <(echo "$entries") || true
fi

(cd "$scratch" && cmake -E tar xf "$zip")
texts=(README.txt LICENSE)
for page in "${programs[@]}" numio; do texts+=("manuals/$page.txt"); done
for text in "${texts[@]}"; do
  file=$scratch/$top/$text
  [ -f "$file" ] || continue
  # Every byte printable ASCII, CR or LF; every LF after a CR, every CR
  # before an LF.
  if LC_ALL=C grep -q '[^ -~'$'\r'']' "$file"; then
    fail "$text holds a byte that is not printable ASCII: $(LC_ALL=C grep -n -m 1 '[^ -~'$'\r'']' "$file")"
  fi
  lines=$(wc -l <"$file")
  crlf=$(LC_ALL=C grep -c $'\r$' "$file" || true)
  crs=$(tr -cd '\r' <"$file" | wc -c)
  if [ "$lines" -eq 0 ] || [ "$crlf" -ne "$lines" ] || [ "$crs" -ne "$lines" ]; then
    fail "$text: $lines lines, $crlf of them ended by CR LF, $crs CRs in all"
  fi
done
tr -d '\r' <"$scratch/$top/LICENSE" | cmp -s - "$here/../../LICENSE" ||
  fail "LICENSE is not the source's LICENSE in CR LF lines"
[ "$(head -n 1 "$scratch/$top/README.txt")" = "numio $version for Windows"$'\r' ] ||
  fail "README.txt begins '$(head -n 1 "$scratch/$top/README.txt")', not numio $version"
for page in "${programs[@]}" numio; do
  file=$scratch/$top/manuals/$page.txt
  [ -f "$file" ] || continue
  title=$(tr '[:lower:]' '[:upper:]' <<<"$page")
  grep -q "^$title(" "$file" || fail "manuals/$page.txt is not the page of $page"
  # A line that ends in a hyphen after letters breaks a word there only where
  # the page writes that hyphen itself (non-blocking), never where groff
  # would hyphenate (sev-eral).
  # The source without groff's escapes, in a file: grep -q may stop reading
  # early, which must not fail a pipeline in front of it.
  tr -d '\\' <"$(ls "$here/../../docs/$page".[0-9])" >"$scratch/$page.source"
  while IFS= read -r joined; do
    grep -qF -- "$joined" "$scratch/$page.source" ||
      fail "manuals/$page.txt hyphenates '$joined' at a line's end"
  done < <(tr -d '\r' <"$file" | awk '
    broken != "" { if (match($0, /^ *[a-z]+/)) { w = substr($0, RSTART, RLENGTH); sub(/^ */, "", w); print broken w }
                   broken = "" }
    match($0, /[A-Za-z]+-$/) { broken = substr($0, RSTART, RLENGTH) }')
done

# What holds on Unix alone has no place here: a device under /dev/, od -c to
# show bytes, a Linux error number by name.
unix_only='/dev/|\<od -c\>|\<errno\>|\<E(IO|BADF|AGAIN|ISDIR|FBIG|NOSPC|PIPE)\>'
for text in "${texts[@]}"; do
  file=$scratch/$top/$text
  [ -f "$file" ] || continue
  found=$(LC_ALL=C grep -n -E "$unix_only" "$file" || true)
  [ -z "$found" ] || fail "$text says what holds on Unix alone: $found"
done
for page in "${programs[@]}" numio; do
  file=$scratch/$top/manuals/$page.txt
  [ -f "$file" ] || continue
  for code in '%ERRORLEVEL%' '$LASTEXITCODE'; do
    grep -qF -- "$code" "$file" || fail "manuals/$page.txt does not name $code"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "$top.zip: the files as expected; README.txt and the manuals in CR LF lines of ASCII, for Windows"
