#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows executable under Wine in a prefix of the build's own, given
# first: wine-run.sh <prefix> <program.exe> [arguments]. The prefix is made
# once, by whichever run comes first; runs started meanwhile wait for it.
# Without a program, only the prefix is made, and how Wine starts here is
# said: the build does that before any test runs.
# Nothing needs a display, and nothing is written outside the prefix.
set -e
prefix=$1
shift
# shellcheck source=cmake/toolchains/wine-settings.sh
. "$(dirname "$0")/wine-settings.sh"
# Wine's errors come on the standard error that the program has too, and are
# kept apart from it (see the end).
wine_settings "$prefix"
ready="$prefix/.numio-prefix-ready"

# Each Wine process of these runs, the server and the session's services
# too, starts with address-space randomisation off (wine-settings.sh says
# why). Whether the system allows it is found once, as the prefix is made,
# and kept there; where it does not, a run that fails so is made again (see
# below).
space="$prefix/.numio-address-space"
randomised_note="this system does not let Wine start with address-space randomisation off\
 (setarch -R, the personality call, is refused): a Wine run that fails to map the shared\
 user data is made again, at most 3 times in all, and each such attempt is noted in\
 $prefix/made-again.log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wine_lines='^([0-9a-f]{4}:){0,2}(err|fixme|warn|trace):|^wine: |^wine client error|^Inconsistency detected by ld\.so'

# recognised: whether the failed attempt in $work failed for a reason of
# Wine's own that another attempt gets past, as Wine or the host's loader
# names it; never by exit status alone, which the programs give too. The
# host's loader fails its check as Wine's process ends, now and then
# ("Inconsistency detected by ld.so"), after the program has done its work.
loader_failure="Inconsistency detected by ld.so"
# A line of its own when the host process of Wine (not the Windows
# program, whose faults Wine reports as its own) dies of SIGSEGV: seen
# once, as the 32-bit loader ended under load, after the program's work.
# Only with the status of that signal: the line alone could be the
# program's own standard error.
host_crash="^Segmentation fault"
setup_failure='err:module:import_dll Library [^ ]+ \(which is needed by .*\) not found'
recognised() {
  [ "$status" -ne 0 ] || return 1
  if [ "$space_mode" = randomised ] && grep -q "$wine_map_failure" "$work/err"; then
    return 0
  fi
  grep -q -e "$loader_failure" "$work/err" && return 0
  [ "$status" -eq 139 ] && grep -q -e "$host_crash" "$work/err"
}

# attempts INPUT COMMAND...: runs a command that starts Wine, as Wine starts
# here, with INPUT as standard input and its output into $work; made again,
# at most three times in all, after a recognised failure, when INPUT can be
# given to it again. Sets status.
attempts() {
  attempt_input=$1
  shift
  attempt=1
  while :; do
    status=0
    $start "$@" <"$attempt_input" >"$work/out" 2>"$work/err" 9>&- || status=$?
    if [ "$attempt" -ge 3 ] || [ "$replayable" != yes ] || ! recognised; then
      return 0
    fi
    echo "$(date -u '+%F %T') $*: attempt $attempt of 3 failed:" \
         "$(grep -m 1 -e "$wine_map_failure" -e "$loader_failure" -e "$host_crash" "$work/err")" \
         >>"$prefix/made-again.log"
    attempt=$((attempt + 1))
  done
}

# show_wine_messages: what Wine said in the attempt in $work, on standard
# error, after a line that marks it as Wine's.
show_wine_messages() {
  if grep -Eqa "$wine_lines" "$work/err"; then
    echo "wine-run.sh: $1 ended with status $status; Wine's own messages:" >&2
    grep -Ea "$wine_lines" "$work/err" | sed 's/^/  /' >&2
  fi
}

# start_mode: sets start, what a command that starts Wine is run with here.
start_mode() {
  read -r space_mode <"$space"
  start=""
  [ "$space_mode" != fixed ] || start=$wine_fix_space
}

replayable=yes
if [ ! -e "$ready" ] || [ ! -e "$space" ]; then
  mkdir -p "$prefix"
  (
    flock 9
    if [ ! -e "$space" ]; then
      # shellcheck disable=SC2086 # the command's words
      if wine_fixed_space $wine_fix_space; then
        echo fixed >"$space"
      else
        echo randomised >"$space"
      fi
    fi
    start_mode
    if [ ! -e "$ready" ]; then
      # A set-up that ended because a program of it could not load one of
      # Wine's own libraries left a prefix half made: it is made afresh,
      # at most 3 times in all, each attempt noted as the runs' are (and
      # each started as every run is, by attempts).
      setup=1
      while :; do
        attempts /dev/null "$wine_loader" wineboot --init
        [ "$status" -ne 0 ] || break
        if [ "$setup" -ge 3 ] || ! grep -Eq "$setup_failure" "$work/err"; then
          echo "wine-run.sh: making the prefix ended with status $status:" >&2
          cat "$work/err" >&2
          exit 1
        fi
        echo "$(date -u '+%F %T') making the prefix: attempt $setup of 3 failed:" \
             "$(grep -E -m 1 "$setup_failure" "$work/err")" >>"$prefix/made-again.log"
        $start wineserver -k 9>&- || true
        find "$prefix" -mindepth 1 -maxdepth 1 ! -name '.numio-*' ! -name made-again.log \
          -exec rm -rf {} +
        setup=$((setup + 1))
      done
      # Until every process of the set-up has ended, the first runs are
      # slow enough to miss a test's time limit.
      wineserver --wait 9>&-
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
start_mode
if [ $# -eq 0 ]; then
  if [ "$space_mode" = fixed ]; then
    echo "Wine starts every process of these runs with address-space randomisation off"
  else
    echo "wine-run.sh: $randomised_note"
  fi
  exit 0
fi

# A server that starts also starts its session's services, which stay up as
# long as it does and keep whatever output they were given open; a test
# runner would wait for that output to close, seconds after the run. So the
# server and its session start here, apart from the run's output, unless they
# are up already.
(
  flock 9
  # The lock is the subshell's alone: the server and the session outlive it.
  if $start wineserver --persistent=3 </dev/null >/dev/null 2>&1 9>&-; then
    attempts /dev/null "$wine_loader" wineboot
  fi
) 9>"$prefix.lock"

# Only the last attempt's output and status count. Standard input can be
# given again when it is a file, which is kept for each attempt, or the
# null device; a run reading anything else is made once.
input=/dev/stdin
# shellcheck disable=SC3013 # dash, bash and busybox all have -ef
if [ -f /dev/stdin ]; then
  cat >"$work/in"
  input=$work/in
elif [ ! /dev/stdin -ef /dev/null ]; then
  replayable=no
fi
attempts "$input" "$wine_loader" "$@"
cat "$work/out"
if grep -Eqa "$wine_lines" "$work/err"; then
  # The program's own standard error, then Wine's messages, if it failed.
  grep -Eva "$wine_lines" "$work/err" >&2 || true
  [ "$status" -eq 0 ] || show_wine_messages "the run"
else
  cat "$work/err" >&2
fi
exit "$status"
