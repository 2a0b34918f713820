#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Short writes, which strace cannot make (an injected return value skips the
# call): under a file-size limit the system takes a write only up to the
# limit and fails the rest with EFBIG. With the limit at every byte of the
# output in turn, the output must stop exactly there, with no signal, and a
# result line that did not get out whole must not end with exit status 0.
#
#   file_limit.sh PROGRAM WORK [LAUNCHER...]
#
# The run's files go to a directory of its own, WORK.XXXXXX, made afresh and
# removed at the end, so that runs side by side never share one. LAUNCHER
# is a command put in front of the program, such as an emulator.
set -uo pipefail

program=$1
mkdir -p "$(dirname "$2")"
work=$(mktemp -d "$2.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
shift 2
launcher=("$@")
name=$(basename "$program")
limit=1024  # one block of bash's ulimit -f
efbig=27

# Inputs whose output is as long as it gets: the widest result line
# (programs.sh), and a report line.
# shellcheck source-path=SCRIPTDIR source=programs.sh
. "$(dirname "$0")/programs.sh"
[ -n "${widest[$name]:-}" ] || { echo "no inputs for $name"; exit 1; }
# shellcheck disable=SC2059 # the table's format is the input
printf -- "${widest[$name]}" >"$work/in.result"
printf 'x\n' >"$work/in.report"

failures=0
points=0
for input in "$work"/in.*; do
  timeout 60 "${launcher[@]}" "$program" <"$input" >"$work/clean" 2>"$work/err"
  clean_status=$?
  size=$(stat -c %s "$work/clean")
  for ((room = 0; room <= size; ++room)); do
    ((++points))
    head -c $((limit - room)) /dev/zero >"$work/out"
    (ulimit -f 1 && exec timeout 60 "${launcher[@]}" "$program" <"$input" >>"$work/out" 2>"$work/err")
    status=$?
    expected=$clean_status
    ((room == size || clean_status != 0)) || expected=$efbig
    problem=""
    if ((status != expected)); then problem="exit status $status, expected $expected"; fi
    if [ -s "$work/err" ]; then problem="$problem; standard error: $(head -c 200 "$work/err")"; fi
    if ! cmp -s <(tail -c +$((limit - room + 1)) "$work/out") <(head -c "$room" "$work/clean") ||
       [ "$(stat -c %s "$work/out")" != "$limit" ]; then
      problem="$problem; the file does not end with the first $room bytes of the output"
    fi
    if [ -n "$problem" ]; then
      ((++failures))
      echo "FAIL $name <$(basename "$input"), room for $room of $size bytes: ${problem#; }"
    fi
  done
done
echo "$name under a file-size limit: $points limits, $failures failures"
((failures == 0))
