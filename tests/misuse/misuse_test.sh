#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A program of one's own that leaves out one call of numio's order
# (tests/misuse/misuse.cpp), in each kind of output where that makes a
# difference: it never crashes, and it never loses its result line while
# reporting success.
#
#   misuse_test.sh SYSTEM PROGRAM [LAUNCHER...]
#
# SYSTEM is linux or wine, the column of the table that holds; LAUNCHER is
# put in front of the program (wine-run.sh and its prefix). STRACE and
# SCRIPT name strace and script(1), for the rows that need them; without
# one those rows are skipped, or fail under NUMIO_REQUIRE_TOOLS=1, and
# STRACE=off leaves its rows out (a build whose program strace cannot trace).
set -uo pipefail
system=$1 program=$2
shift 2
launcher=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# What each row's output must be: the line of the value read back, a report
# line with its number, nothing at all, or (at a terminal, which shows CR LF
# its own way) the value somewhere on the screen.
#
# The output kinds: a pipe that is read; a pipe whose reader has gone
# before the program writes; a file under a file-size limit of 0; a
# terminal; and a file whose first write fails (strace), so that the report
# after it arrives. Under Wine, wine-run.sh gives the program a file of its
# own for its output and passes on what it holds, so the Windows column has
# the rows of an output that is buffered to the end; the failed writes of
# Windows are the program tests' (tests/windows).
#
# Without start(), whichever call comes first prepares the process: a
# report, a failed check or a write on a dead pipe must end with its own
# status, never killed by the signal of that pipe (141).
#
# left out    input sink      expected   linux wine
rows='
-             4     pipe      line:4     0     0
start         4     pipe      line:4     0     0
start         x     pipe      report:106 106   106
start         4     dead      nothing    32    -
start-report  4     pipe      report:3   3     3
start-report  4     dead      nothing    3     -
start-check   4     pipe      report:3   3     3
start-check   4     dead      nothing    3     -
start-write   4     pipe      line:4     0     0
start-write   4     dead      nothing    32    -
finish        4     pipe      line:4     0     0
finish        4     dead      nothing    32    -
finish        4     limit     nothing    27    -
finish        4     terminal  shows:4    0     -
finish        4     failing   report:28  28    -
finish-exit   4     pipe      line:4     7     7
finish-exit   4     limit     nothing    27    -
finish-exit   4     failing   report:28  28    -
mark          x     pipe      nothing    106   106
'

# run LEFT_OUT SINK: the program, given $work/in, into $work/out; the exit
# status into $work/status.
run() {
  local left_out=$1 sink=$2 status=0
  local command=("${launcher[@]}" "$program")
  [ "$left_out" = - ] || command+=("$left_out")
  : >"$work/out"
  case $sink in
    pipe) "${command[@]}" <"$work/in" 2>"$work/err" | cat >"$work/out"; status=${PIPESTATUS[0]} ;;
    dead)
      # The reader closed before the program starts, so its write finds none;
      # and SIGPIPE as a process starts by default, not ignored or blocked
      # by whatever runs the test, so that only numio can keep it away.
      perl -MPOSIX -e '$SIG{PIPE} = "DEFAULT"; sigprocmask(SIG_UNBLOCK, POSIX::SigSet->new(SIGPIPE)) or die;
        pipe(R, W) or die; close R; open(STDOUT, ">&W") or die; close W; exec @ARGV' \
        "${command[@]}" <"$work/in" 2>"$work/err" || status=$? ;;
    limit) (ulimit -f 0 && exec "${command[@]}") <"$work/in" >"$work/out" 2>"$work/err" || status=$? ;;
    terminal)
      printf -v quoted '%q ' "${command[@]}"
      "$SCRIPT" -q -e -c "$quoted <'$work/in' 2>'$work/err'" /dev/null >"$work/out" </dev/null ||
        status=$? ;;
    failing)
      "$STRACE" -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=1 \
        "${command[@]}" <"$work/in" >"$work/out" 2>"$work/err" || status=$? ;;
  esac
  echo "$status" >"$work/status"
}

# Where a failed final write is reported: one place, whichever way the
# program left.
exit_address=""
while read -r left_out input sink expected linux wine; do
  [ -n "$left_out" ] || continue
  wanted=$linux
  [ "$system" = wine ] && wanted=$wine
  [ "$wanted" != - ] || continue
  case $sink in
    terminal) tool=${SCRIPT:-} ;;
    failing) tool=${STRACE:-} ;;
    *) tool=present ;;
  esac
  [ "$tool" != off ] || { echo "skipped: $left_out, $sink output: not in this build"; continue; }
  if [ -z "$tool" ]; then
    if [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ]; then
      echo "FAIL: $left_out, $sink output: no tool to make it, and NUMIO_REQUIRE_TOOLS=1"
      failures=$((failures + 1))
    else
      echo "skipped: $left_out, $sink output: no tool to make it (script(1) or strace)"
    fi
    continue
  fi
  printf '%s\n' "$input" >"$work/in"
  run "$left_out" "$sink"
  what="left out $left_out, $sink output"
  status=$(cat "$work/status")
  [ "$status" = "$wanted" ] || { echo "FAIL: $what: exit status $status, expected $wanted"; failures=$((failures + 1)); }
  # Wine speaks on standard error of its own accord; the program never does.
  if [ "$system" = linux ] && [ -s "$work/err" ]; then
    echo "FAIL: $what: standard error:"; cat "$work/err"; failures=$((failures + 1))
  fi
  out=$(od -An -c "$work/out" | tr -s ' \n' ' ')
  ok=
  case $expected in
    line:*) ok=$(cmp -s "$work/out" <(printf '%s\r\n' "${expected#line:}") && echo y) ;;
    report:*)
      number=$(printf '%4s' "${expected#report:}")
      ok=$([ "$(wc -c <"$work/out")" -eq 32 ] && [ "$(head -c 21 "$work/out")" = "Runtime error$number at " ] && echo y)
      if [ "$sink" = failing ]; then
        address=$(head -c 29 "$work/out" | tail -c 8)
        if [ -z "$exit_address" ]; then
          exit_address=$address
        elif [ "$address" != "$exit_address" ]; then
          echo "FAIL: $what: reported at $address, another exit at $exit_address"; failures=$((failures + 1))
        fi
      fi ;;
    nothing) ok=$([ ! -s "$work/out" ] && echo y) ;;
    shows:*) ok=$(grep -q "^${expected#shows:}"$'\r' "$work/out" && echo y) ;;
  esac
  if [ "$ok" = y ]; then
    echo "ok: $what: status $status, output $out"
  else
    echo "FAIL: $what: output $out, expected $expected"; failures=$((failures + 1))
  fi
done <<<"$rows"
[ "$failures" -eq 0 ]
