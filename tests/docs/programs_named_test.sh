#!/bin/sh
# SPDX-License-Identifier: MIT
# programs_named_test.sh SOURCE NAMES: every program that the build makes
# (NAMES, the build's programs/names) is named where a user looks for it:
# its manual, its row of the README's program table, the users' texts of
# the Linux tarball and the Windows ZIP (docs/linux.txt, docs/windows.txt),
# the programs' package description (cmake/package.cmake) and NEWS.md. (The
# manuals' SEE ALSO and numio(7)'s lists are made from NUMIO_PROGRAMS.)
source=$1 names=$2
failures=0
# has FILE PATTERN WHAT: FILE has a line that matches PATTERN (grep -E).
has() {
  if ! grep -E -- "$2" "$source/$1" >/dev/null 2>&1; then
    echo "$1: $3"
    failures=$((failures + 1))
  fi
}
programs=$(cat "$names")
[ -n "$programs" ] || { echo "$names names no program"; exit 1; }
for name in $programs; do
  has "docs/$name.1" '^@NUMIO_SEE_ALSO@$' "no SEE ALSO made from NUMIO_PROGRAMS"
  has README.md "^\| \`$name\` +\|" "no row of $name in the program table"
  has docs/linux.txt "^  $name  " "$name is not in the list of programs"
  has docs/windows.txt "^  $name\.exe  " "$name.exe is not in the list of programs"
  has cmake/package.cmake "^ - $name " "$name is not in the programs' package description"
  has NEWS.md "\`$name\`" "$name is not named"
done
[ "$failures" -eq 0 ] || exit 1
echo "$(grep -c "" "$names") programs, each named where users look"
