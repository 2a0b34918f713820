#!/bin/sh
# SPDX-License-Identifier: MIT
# The programs as a user at a Unix shell starts them under Wine: `wine
# <program>.exe` with the shell's own redirections (the wine column), and at
# a terminal, where Wine makes a Windows console (the console column). The
# loader is the prefix's own (wine-settings.sh): wine64 for x86-64, the
# 32-bit wine for i686.
# numio_shell_list.exe lists the runs that the column of the environment
# table asks for; each is made here, and what it showed, its standard error
# (Wine's own messages apart) and its status are left beside its input.
# Then the column's tests, COLUMN_TESTS, check what the runs left.
#
#   shell_runs.sh WINE_RUN PREFIX LIST_EXE COLUMN_TESTS PROGRAMS_DIR WORK COLUMN LINE_EXE
#
# At a terminal, LINE_EXE (console_line.cpp) is run too: the line that
# end_line writes must be on the console's screen while the program still
# waits for input.
#
# WINE_RUN is the toolchain's wine-run.sh, whose settings every Wine here
# starts with. The runs go to a directory of their own, WORK.XXXXXX, made
# afresh and removed when the tests pass, so that runs side by side never
# share one; a failed run's directory is kept and named.
set -eu
wine_run=$1 prefix=$2 list=$3 column_tests=$4 programs=$5 column=$7 line_program=${8:-}
# shellcheck source=cmake/toolchains/wine-settings.sh
. "$(dirname "$wine_run")/wine-settings.sh"

# A terminal for the console runs: script(1) gives its command a new pty.
terminal_missing=""
if [ "$column" = console ]; then
  if ! command -v script >/dev/null 2>&1; then
    terminal_missing="script (util-linux, Debian: bsdutils) is not installed"
  elif ! script -q -e -c true /dev/null </dev/null >/dev/null 2>&1; then
    terminal_missing="script cannot open a pseudo-terminal here"
  fi
fi
if [ -n "$terminal_missing" ]; then
  if [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ]; then
    echo "shell_runs.sh: $terminal_missing, and NUMIO_REQUIRE_TOOLS asks for the console runs" >&2
    exit 1
  fi
  echo "shell_runs.sh: no pseudo-terminal here: $terminal_missing"
  exit 0
fi

mkdir -p "$(dirname "$6")"
dir=$(mktemp -d "$6.XXXXXX")
mkdir "$dir/a-directory"
holder=""
passed=no
trap 'exec 3>&-; [ -z "$holder" ] || wait "$holder" || true
      if [ "$passed" = yes ]; then rm -rf "$dir"; else echo "the runs are kept in $dir"; fi' EXIT

# The list, by a Windows program that then waits for its standard input to
# end: while it runs, Wine's server, and the session it started apart from
# these runs, stay up. A server started by a run would hand the run's
# descriptors to its session's services, which keep them open. The Windows
# programs here are given the directory by a relative name, from the
# folder it is in.
mkfifo "$dir/hold"
(cd "$(dirname "$dir")" && exec sh "$wine_run" "$prefix" "$list" "$(basename "$dir")" "$column") \
  <"$dir/hold" >"$dir/list.log" 2>&1 &
holder=$!
exec 3>"$dir/hold"
while [ ! -e "$dir/listed" ]; do
  if ! kill -0 "$holder" 2>/dev/null; then
    echo "shell_runs.sh: listing the runs failed:" >&2
    cat "$dir/list.log" >&2
    exit 1
  fi
  sleep 0.1
done

wine_settings "$prefix"
start=""
space_mode=randomised
# shellcheck disable=SC2086 # the command's words
if wine_fixed_space $wine_fix_space; then
  start=$wine_fix_space
  space_mode=fixed
fi
# Wine's own messages, as wine-run.sh knows them, and the host loader's
# failure as Wine's process ends, now and then, after the program's work.
wine_lines='^([0-9a-f]{4}:){0,2}(err|fixme|warn|trace):|^wine: |^wine client error|^Inconsistency detected by ld\.so'
loader_failure="Inconsistency detected by ld.so"
limit=60

# The input the run's program is given; a pipe is fed by the shell.
feed() {
  if [ "$from" = pipe ]; then cat "$in"; fi
}

# The run's program with the redirections of its streams, in a subshell of
# a pipeline whose ends are the pipes.
redirected() {
  case $from in
    file) exec <"$in" ;;
    pipe) ;;
    null_device) exec </dev/null ;;
    absent) exec <&- ;;
    write_only) exec 0>>"$in" ;;
  esac
  case $to in
    file) exec >"$out" ;;
    pipe) ;;
    null_device) exec >/dev/null ;;
    full_device) exec >/dev/full ;;
    absent) exec >&- ;;
    directory) exec 1<"$dir/a-directory" ;;
    read_only) : >"$dir/$key.read-only" && exec 1<"$dir/$key.read-only" ;;
    # `| true` once true has gone, for certain: a FIFO whose only reader
    # has closed it.
    pipe_without_reader)
      mkfifo "$dir/$key.fifo"
      exec 5<>"$dir/$key.fifo"
      exec >"$dir/$key.fifo"
      exec 5<&-
      ;;
  esac
  status=0
  # shellcheck disable=SC2086 # the command's words
  timeout -k 5 "$limit" $start "$wine_loader" "$programs/$program.exe" 2>"$dir/$key.stderr" 3>&- ||
    status=$?
  # timeout's own statuses: the run was stopped at the limit.
  case $status in
    124 | 137) echo "timed out after $limit s" >"$dir/$key.status" ;;
    *) echo "$status" >"$dir/$key.status" ;;
  esac
}

collect() {
  if [ "$to" = pipe ]; then cat >"$out"; else cat >/dev/null; fi
}

# At a terminal: the pty in non-canonical mode without echo or signal keys,
# so that what is typed waits, unchanged, until Wine's console reads it, and
# without output processing, so that the screen shows what the console
# wrote. The keys are typed once the mode is set; the shell marks the
# program's end on the screen.
# start_terminal EXE [REDIRECTION]: EXE under Wine at a new pty, in the
# background (its process in terminal), the keys to type on descriptor 4.
start_terminal() {
  cat >"$dir/$key.sh" <<EOT
stty -icanon -echo -isig -icrnl -opost min 1 time 0 && : >'$dir/$key.ready' || exit 1
status=0
$start '$wine_loader' '$1' ${2:-} 2>'$dir/$key.stderr' || status=\$?
echo "\$status" >'$dir/$key.status'
printf '[ended]'
EOT
  mkfifo "$dir/$key.keys"
  SHELL=/bin/sh timeout -k 5 "$limit" script -q -e -c "sh '$dir/$key.sh'" /dev/null \
    <"$dir/$key.keys" >"$dir/$key.screen" 3>&- 4>&- &
  terminal=$!
  exec 4>"$dir/$key.keys"
}

at_terminal() {
  input_redirection=""
  [ "$from" = terminal ] || input_redirection="<'$in'"
  start_terminal "$programs/$program.exe" "$input_redirection"
  while [ ! -e "$dir/$key.ready" ] && kill -0 "$terminal" 2>/dev/null; do sleep 0.05; done
  [ "$from" != terminal ] || cat "$in" >&4
  wait "$terminal" || true
  exec 4>&-
}

# One attempt at a run. As wine-run.sh does, a run is made again, at most 3
# times in all, when Wine failed to start it in an address space laid out at
# random, or the host's loader failed as Wine ended; every run can be made
# again, its input being a file or typed from one.
attempt_run() {
  rm -f "$dir/$key.status" "$dir/$key.ready" "$dir/$key.keys" "$dir/$key.fifo"
  if [ "$to" = terminal ]; then
    at_terminal
  else
    feed | (redirected) | collect
  fi
  if [ ! -e "$dir/$key.status" ]; then
    echo "timed out after $limit s" >"$dir/$key.status"
  fi
}

# The failures that make a run worth making again.
recognised=$loader_failure
[ "$space_mode" != randomised ] || recognised="$wine_map_failure|$loader_failure"

made=0
while read -r key program from to; do
  in=$dir/$key.in
  out=$dir/$key.out
  attempt=1
  while :; do
    attempt_run
    if [ "$attempt" -ge 3 ] || ! grep -Eq "$recognised" "$dir/$key.stderr" 2>/dev/null; then
      break
    fi
    echo "$(date -u '+%F %T') shell run $key: attempt $attempt of 3 failed:" \
         "$(grep -m 1 -E "$recognised" "$dir/$key.stderr")" >>"$prefix/made-again.log"
    attempt=$((attempt + 1))
  done
  if [ -e "$dir/$key.stderr" ]; then
    grep -Ea "$wine_lines" "$dir/$key.stderr" >"$dir/$key.wine" || true
    grep -Eva "$wine_lines" "$dir/$key.stderr" >"$dir/$key.err" || true
  fi
  made=$((made + 1))
done <"$dir/runs"
echo "shell_runs.sh: $made runs of Wine $( [ "$column" = console ] && echo at a terminal || echo from a shell)"

# The console is written out line by line, as a terminal is: LINE_EXE's
# first line is on the screen while it waits for a typed one, before any
# key is typed; buffered as a file is, it would come only as the program
# ends. The first line is looked for for as long as a run may take.
line_failure=""
line_run() {
  key=line-before-input
  line_failure=""
  rm -f "$dir/$key.status" "$dir/$key.ready" "$dir/$key.keys" "$dir/$key.screen"
  start_terminal "$line_program"
  waited=0
  while ! grep -q -- '-123456789' "$dir/$key.screen" 2>/dev/null; do
    if [ -e "$dir/$key.status" ] || ! kill -0 "$terminal" 2>/dev/null ||
       [ "$waited" -ge $((limit * 10)) ]; then
      line_failure="the line written at end_line was not on the console while the program waited"
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ -z "$line_failure" ] && [ -e "$dir/$key.status" ]; then
    line_failure="the program ended before a line was typed"
  fi
  printf '5\r' >&4
  wait "$terminal" || true
  exec 4>&-
  if [ -z "$line_failure" ] && [ "$(cat "$dir/$key.status" 2>/dev/null)" != 0 ]; then
    line_failure="the program's status was $(cat "$dir/$key.status" 2>/dev/null || echo missing)"
  fi
}
if [ "$column" = console ] && [ -n "$line_program" ]; then
  attempt=1
  while :; do
    line_run
    if [ -z "$line_failure" ] || [ "$attempt" -ge 3 ] ||
       ! grep -Eq "$recognised" "$dir/$key.stderr" 2>/dev/null; then
      break
    fi
    attempt=$((attempt + 1))
  done
  if [ -n "$line_failure" ]; then
    echo "shell_runs.sh: FAIL console line before input: $line_failure; the screen:" \
         "$(od -c "$dir/$key.screen" | sed -n 1,8p)"
  else
    echo "shell_runs.sh: the console showed the line while the program waited for input"
  fi
fi

# The column's tests, run as the emulator runs every Windows test, from
# the folder of the runs' directory.
exec 3>&-
wait "$holder" || true
holder=""
status=0
(cd "$(dirname "$dir")" && NUMIO_SHELL_RUNS=$(basename "$dir") &&
   export NUMIO_SHELL_RUNS && exec sh "$wine_run" "$prefix" "$column_tests") || status=$?
[ -z "$line_failure" ] || status=1
[ "$status" -ne 0 ] || passed=yes
exit "$status"
