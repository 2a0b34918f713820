#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows executable under Wine in a prefix of the build's own, given
# first: wine-run.sh <prefix> <program.exe> [arguments]. The prefix is made
# once, by whichever run comes first; runs started meanwhile wait for it.
# Without a program, only the prefix is made.
# Nothing needs a display, and nothing is written outside the prefix.
set -e
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No menu entries or file associations in the user's home, and no offer to
# install Mono or Gecko: these programs need neither.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
ready="$prefix/.numio-prefix-ready"
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -e "$ready" ]; then
      wineboot --init </dev/null >/dev/null 2>&1 9>&-
      # Until every process of the set-up has ended, the first runs are
      # slow enough to miss a test's time limit.
      wineserver --wait 9>&-
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
[ $# -gt 0 ] || exit 0
# A server that starts also starts its session's services, which stay up as
# long as it does and keep whatever output they were given open; a test
# runner would wait for that output to close, seconds after the run. So the
# server and its session start here, apart from the run's output, unless they
# are up already.
(
  flock 9
  # The lock is the subshell's alone: the server and the session outlive it.
  if wineserver --persistent=3 </dev/null >/dev/null 2>&1 9>&-; then
    wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"

# Now and then Wine's own loader fails its check as the run ends ("Inconsistency
# detected by ld.so"), after the program has done its work: the run is then
# made again, at most three times in all, and only the last one's output and
# status count. Standard input, when it is a file, is kept for each attempt.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=/dev/stdin
if [ -f /dev/stdin ]; then
  cat >"$work/in"
  input=$work/in
fi
attempt=1
while :; do
  status=0
  wine "$@" <"$input" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] &&
     grep -q "Inconsistency detected by ld.so" "$work/err"; then
    attempt=$((attempt + 1))
    continue
  fi
  cat "$work/out"
  cat "$work/err" >&2
  exit "$status"
done
