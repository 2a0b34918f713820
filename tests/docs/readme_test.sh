#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# readme_test.sh SOURCE_DIR: the commands of the README and of the texts it
# links to (CONTRIBUTING.md, docs/*.md, bench/*.md: every Markdown text, so
# that a command moved from one to another stays tested) as a newcomer runs
# them, in a copy of the source tree as a clone has it and in a home folder
# of its own. First the first of the README's two commands (the example
# workflow); then every file block, written where the line before it ends
# by naming it ("`~/echo_number/main.cpp`:"); then every block marked sh, in
# order (the README's first), each in a fresh shell at the top of the tree,
# where a failing command fails the test; then every transcript ("$ " and a
# command, then what it prints), whose output must be what the text shows,
# CRs aside: a terminal shows CR LF as a line end.
#
# readme_test.sh --wine PREFIX SOURCE_DIR [PRESET PROCESSOR]: the transcripts
# of the Windows programs alone, at the top of SOURCE_DIR itself, whose
# build/windows holds the ZIP that the windows workflow made; each wine in
# them is Wine as the tests start it (cmake/toolchains/wine-run.sh), in
# PREFIX. Given a preset and its processor (windows-i686 i686), the same
# commands on that build's ZIP: build/PRESET for build/windows, and
# windows-PROCESSOR for windows-x86_64 in the ZIP's name. .ci/windows runs
# them so.
set -euo pipefail
wine_prefix=""
wine_preset=""
if [ "${1:-}" = --wine ]; then
  wine_prefix=$2
  shift 2
  if [ $# -ge 3 ]; then
    wine_preset=$2 wine_processor=$3
  fi
fi
source=$(cd "$1" && pwd)
readme=$source/README.md
# The texts, by their path in the tree: the README first.
texts=(README.md)
for text in "$source"/CONTRIBUTING.md "$source"/docs/*.md "$source"/bench/*.md; do
  [ -f "$text" ] && texts+=("${text#"$source"/}")
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/blocks"
if [ -n "$wine_prefix" ]; then
  tree=$source
else
  tree=$scratch/numio
  export HOME=$scratch/home
  mkdir -p "$tree" "$HOME"
  tar -C "$source" --exclude=./build --exclude=./out --exclude=./.git \
    --exclude=./CMakeUserPresets.json -cf - . | tar -C "$tree" -xf -
  # Nothing of this machine's own: what the README installs comes first.
  unset PKG_CONFIG_PATH CMAKE_PREFIX_PATH
  export PATH=$HOME/.local/bin:$PATH
fi

# The fenced blocks, one file each, numbered in order, text by text:
# T-N.sh, T-N.transcript, or T-N.file with the path it is written to in
# T-N.path; text T's path is in T.text.
for t in "${!texts[@]}"; do
  printf '%s\n' "${texts[t]}" >"$scratch/blocks/$(printf %02d "$t").text"
  awk -v out="$scratch/blocks" -v text="$(printf %02d "$t")" '
  function emit(  name) {
    name = sprintf("%s/%s-%03d", out, text, n)
    if (info == "sh") {
      printf "%s", body >(name ".sh")
    } else if (info != "" && match(label, /`[^`]+`:$/)) {
      printf "%s", body >(name ".file")
      print substr(label, RSTART + 1, RLENGTH - 3) >(name ".path")
    } else if (info == "" && body ~ /(^|\n)\$ /) {
      printf "%s", body >(name ".transcript")
    }
    close(name ".sh"); close(name ".file"); close(name ".path"); close(name ".transcript")
  }
  inside && /^```$/ { inside = 0; emit(); next }
  inside { body = body $0 "\n"; next }
  /^```/ { inside = 1; n++; info = substr($0, 4); body = ""; label = last; next }
  /[^ ]/ { last = $0 }
' "$source/${texts[t]}"
done
shopt -s nullglob

# text_of BLOCK: the path of the text that BLOCK comes from.
text_of() { cat "$scratch/blocks/$(basename "$1" | cut -d- -f1).text"; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Every link from one text to another names a file of the tree: the README
# sends its reader to the texts that hold what it no longer says.
for text in "${texts[@]}"; do
  grep -o '](\([^):#]*\))' "$source/$text" >"$scratch/links" || true
  while IFS= read -r link; do
    link=${link#](}
    link=${link%)}
    [ -e "$source/$(dirname "$text")/$link" ] || fail "$text links to $link, which is not there"
  done <"$scratch/links"
done

# run_logged WHAT COMMAND...: from the top of the tree, its output kept for
# a failure.
run_logged() {
  local what=$1 status=0
  shift
  (cd "$tree" && "$@") >"$scratch/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$what: exit status $status; the end of its output:"
    tail -n 30 "$scratch/log"
  fi
  return "$status"
}

# run_transcript FILE: each command in one shell at the top of the tree, in
# turn; what it prints, without CRs, against the lines that follow it.
run_transcript() (
  set +e
  cd "$tree" || exit 1
  local command="" expected="" actual line status=0 attempt text
  text=$(text_of "$1")
  check() {
    [ -n "$command" ] || return 0
    attempt=1
    while :; do
      eval "$command" >"$scratch/printed" 2>&1 </dev/null
      actual=$(tr -d '\r' <"$scratch/printed")
      # Where Wine starts with its address space at random, a start that
      # failed to map the shared user data is made again, as for the tests.
      # shellcheck disable=SC2119 # whether this shell's own start was fixed
      if [ "$actual" = "$expected" ] || [ -z "$wine_prefix" ] || wine_fixed_space ||
         ((attempt == 3)) || ! grep -q "$wine_map_failure" "$scratch/printed"; then
        break
      fi
      echo "(Wine failed to map the shared user data: made again)"
      ((++attempt))
    done
    if [ "$actual" != "$expected" ]; then
      echo "FAIL: $text: \$ $command"
      echo "printed:"
      printf '%s\n' "$actual" | cat -A
      echo "$text shows:"
      printf '%s\n' "$expected"
      status=1
    fi
  }
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      check
      command=${line#\$ }
      expected=""
    else
      expected+="${expected:+$'\n'}$line"
    fi
  done <"$1"
  check
  exit "$status"
)

wine_transcript() { grep -q '^\$ .*\bwine ' "$1"; }
if [ -n "$wine_prefix" ]; then
  # shellcheck source=cmake/toolchains/wine-settings.sh
  source "$source/cmake/toolchains/wine-settings.sh"
  # shellcheck disable=SC2317 # called by the transcripts' commands
  wine() { sh "$source/cmake/toolchains/wine-run.sh" "$wine_prefix" "$@"; }
  transcripts=0
  for block in "$scratch"/blocks/*.transcript; do
    wine_transcript "$block" || continue
    if [ -n "$wine_preset" ]; then
      sed -i -e "s#build/windows\([^-]\|\$\)#build/$wine_preset\1#g" \
             -e "s#windows-x86_64#windows-$wine_processor#g" "$block"
      grep -q "build/$wine_preset" "$block" ||
        { echo "a transcript under Wine that names no build/windows: $(cat "$block")"; exit 1; }
    fi
    transcripts=$((transcripts + 1))
    run_transcript "$block" || failures=$((failures + 1))
  done
  [ "$transcripts" -gt 0 ] || { echo "no text shows a transcript under Wine (${texts[*]})"; exit 1; }
  [ "$failures" -eq 0 ] || exit 1
  echo "${texts[*]}: $transcripts transcripts under Wine, as written"
  exit 0
fi

first='cmake --workflow --preset example'
grep -q "^$first " "$readme" || { echo "README.md no longer shows '$first'"; exit 1; }
# shellcheck disable=SC2086 # the command's words
run_logged "$first" $first || exit 1

for block in "$scratch"/blocks/*.file; do
  path=$(cat "${block%.file}.path")
  # shellcheck disable=SC2088 # the README's own words for the home folder
  case $path in
    "~/"*) path=$HOME/${path#"~/"} ;;
    /*) ;;
    *) path=$tree/$path ;;
  esac
  mkdir -p "$(dirname "$path")"
  cp "$block" "$path"
done

sh_blocks=0
for block in "$scratch"/blocks/*.sh; do
  sh_blocks=$((sh_blocks + 1))
  if ! run_logged "$(text_of "$block"): the sh block beginning '$(head -n 1 "$block")'" bash -e "$block"; then
    sed 's/^/    /' "$block"
  fi
done

# Presets of one's own that the README makes must hold against ours.
run_logged "the presets with the README's CMakeUserPresets.json" cmake --list-presets=all || exit 1

transcripts=0
for block in "$scratch"/blocks/*.transcript; do
  wine_transcript "$block" && continue
  transcripts=$((transcripts + 1))
  run_transcript "$block" || failures=$((failures + 1))
done

[ "$failures" -eq 0 ] || exit 1
echo "${texts[*]}: '$first', $sh_blocks sh blocks and $transcripts transcripts, all as written"
