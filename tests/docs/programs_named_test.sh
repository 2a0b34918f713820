#!/bin/sh
# SPDX-License-Identifier: MIT
# programs_named_test.sh SOURCE NAMES: every program that the build makes
# (NAMES, the build's programs/names) is named where a user looks for it:
# its row of the README's program table, the SEE ALSO of every other
# program's manual and of numio(7), the users' texts of the Linux tarball
# and the Windows ZIP (docs/linux.txt, docs/windows.txt), the programs'
# package description (cmake/package.cmake) and NEWS.md.
source=$1 names=$2
failures=0
# has FILE PATTERN WHAT: FILE has a line that matches PATTERN (grep -E).
has() {
  if ! grep -E -- "$2" "$source/$1" >/dev/null; then
    echo "$1: $3"
    failures=$((failures + 1))
  fi
}
# see_also PAGE NAME: NAME(1) stands in PAGE's SEE ALSO.
see_also() {
  if ! sed -n '/^\.SH SEE ALSO/,/^\.SH/p' "$source/docs/$1" | grep -E "^\.BR $2 \(1\)" >/dev/null; then
    echo "docs/$1: $2(1) is not in SEE ALSO"
    failures=$((failures + 1))
  fi
}
programs=$(cat "$names")
[ -n "$programs" ] || { echo "$names names no program"; exit 1; }
for name in $programs; do
  [ -f "$source/docs/$name.1" ] || { echo "docs/$name.1: no manual"; failures=$((failures + 1)); }
  has README.md "^\| \`$name\` +\|" "no row of $name in the program table"
  has docs/linux.txt "^  $name  " "$name is not in the list of programs"
  has docs/windows.txt "^  $name\.exe  " "$name.exe is not in the list of programs"
  has cmake/package.cmake "^ - $name " "$name is not in the programs' package description"
  has NEWS.md "\`$name\`" "$name is not named"
  see_also numio.7 "$name"
  for other in $programs; do
    [ "$other" = "$name" ] || see_also "$other.1" "$name"
  done
done
[ "$failures" -eq 0 ] || exit 1
echo "$(grep -c "" "$names") programs, each named where users look"
