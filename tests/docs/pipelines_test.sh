#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pipelines_test.sh SOURCE_DIR: no pipeline in the scripts of tests/, .ci/,
# cmake/ and bench/ ends in a reader that may stop before its writer is done
# (grep -q, -m or -l, head): under pipefail the writer's SIGPIPE then fails
# the pipeline by chance, as often as the writer is slower than the reader.
# A pipeline whose status is dropped (|| true) may end so. The check first
# finds the pipelines of a script of its own that end so, and no other;
# it leaves itself out, whose fixture and pattern show such pipelines.
# NUMIO_PIPELINES_LEFT_OUT names one more script to leave out, by its path
# in the tree.
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# early_readers FILE...: FILE:LINE: TEXT for each pipeline that ends in such
# a reader; continuation lines joined, quoted words emptied, comments gone.
early_readers() {
  awk '
    FNR == 1 { joined = "" }
    {
      line = $0
      sub(/^[ \t]*#.*/, "", line)
      if (joined == "") start = FNR
      joined = joined " " line
      if (line ~ /(\||&&|\\)[ \t]*$/) next
      text = joined
      joined = ""
      gsub(/\047[^\047]*\047/, "\047\047", text)
      gsub(/"([^"\\]|\\.)*"/, "\"\"", text)
      while (match(text, /(^|[^|])\|[ \t]*(grep([ \t]+-[A-Za-z]+)*[ \t]+(-[A-Za-z]*[qml]|--quiet|--max-count|--files-with-matches)|head)[^|&;)]*/)) {
        rest = substr(text, RSTART + RLENGTH)
        if (rest !~ /^\|\|[ \t]*true/) { print FILENAME ":" start ": " $0; break }
        text = rest
      }
    }' "$@"
}

# Written with @ for the bar before each grep -q, so that a search of the
# tree for such lines finds the scripts, not this fixture.
sed 's/@/|/g' >"$scratch/fixture.sh" <<'END'
tr -d x <page @ grep -qF -- "$word" || fail one
dpkg-query -W "$p" |
  grep -q 'installed' || fail two
grep -q word file || fail no
a=$(printf '%s\n' "$list" | grep -c 'x|y')
[ "$b" ] |@ grep -q word <<<"$text"
cmp -l one two | head -n 20 || true
seq 9 | head -n 1 && echo three
printf '%s\n' "$log" | grep -E -q 'a|b' && echo four
END
found=$(early_readers "$scratch/fixture.sh" | sed 's/:.*//;s/.*\///' | tr '\n' ' ')
lines=$(early_readers "$scratch/fixture.sh" | cut -d: -f2 | tr '\n' ' ')
if [ "$lines" != "1 2 8 9 " ]; then
  echo "the check finds the early readers of lines $lines of its fixture, not 1 2 8 9 ($found):"
  cat -n "$scratch/fixture.sh"
  exit 1
fi

mapfile -t scripts < <(
  cd "$source" &&
    find tests .ci cmake bench -type f \( -name '*.sh' -o -perm -u+x \) ! -name '*.cmake' \
      ! -path tests/docs/pipelines_test.sh ! -path "${NUMIO_PIPELINES_LEFT_OUT:-none}" |
    while read -r file; do
      case $(sed -n 1p "$file") in '#!'*sh*) echo "$source/$file" ;; *) [[ $file == *.sh ]] && echo "$source/$file" ;; esac
    done | sort)
[ ${#scripts[@]} -gt 0 ] || { echo "no scripts found in $source"; exit 1; }
found=$(early_readers "${scripts[@]}" || true)
if [ -n "$found" ]; then
  echo "pipelines that end in a reader that may stop early (read into a variable, grep -c, or grep -q on a file):"
  echo "${found//$source\//}"
  exit 1
fi
echo "${#scripts[@]} scripts: no pipeline ends in a reader that may stop early"
