#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails every system call of one program that can fail, one at a time: for
# a handful of inputs, the N-th read, write, fcntl and fstat for every N up
# to what a clean run makes, plus one, once transient (when=N) and once
# persistent (when=N+), with several error codes. Every run must end as the
# rules say, whatever was failed. EAGAIN is what a read whose time ran out
# gives on a socket, and a write to a full non-blocking pipe: recorded as it
# is, and unlike EINTR never retried.
#
#   sweep.sh STRACE PROGRAM OUTPUT WORK
#
# OUTPUT is "file" (standard output buffered to the end) or "device"
# (/dev/null, a character device: the line goes out at end_line). The run's
# files go to a directory of its own, WORK.XXXXXX, made afresh and removed
# at the end, so that runs side by side never share one.
set -uo pipefail

strace=$1
program=$2
output=$3
mkdir -p "$(dirname "$4")"
work=$(mktemp -d "$4.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program")

# shellcheck source-path=SCRIPTDIR source=programs.sh
. "$here/programs.sh"

for row in "${inputs[@]}"; do
  read -r of input filler format <<<"$row"
  [ "$of" = "$name" ] || continue
  # shellcheck disable=SC2059 # the row's format is the input
  printf -- "$format" "${fillers[$filler]}" >"$work/in.$input"
done
if [ -z "${report_sites[$name]:-}" ] || ! compgen -G "$work/in.*" >/dev/null; then
  echo "no inputs for $name"
  exit 1
fi
sites=${report_sites[$name]}
reads_replace_106=${reads_replace_106_of[$name]:-}
pinned=()
for row in "${pinned_runs[@]}"; do
  read -r of run <<<"$row"
  [ "$of" != "$name" ] || pinned+=("$run")
done

case $output in
  file) target=$work/out ;;
  device) target=/dev/null ;;
  *) echo "unknown output $output"; exit 1 ;;
esac

declare -A errno=([EIO]=5 [EBADF]=9 [ENOSPC]=28 [EPIPE]=32 [EINTR]=4 [EAGAIN]=11)

failures=0
runs=0
points=0
declare -A addresses summary calls clean_calls

fail() {
  ((++failures))
  if ((failures <= 20)); then
    echo "FAIL $name <$(basename "$input") >$output, inject=$injection: $*"
    sed 's/^/    /' "$work/summary"
  fi
}

# A traced run takes milliseconds; the limit only stops a hang, and is far
# above that so that a machine stalled by load cannot fail the sweep by
# chance (seen: a run not started within 20 s at ten jobs a processor).
run_limit=60

# One run under strace; leaves the summary of its trace in $work/summary
# and sets status.
run() {
  local inject=$1
  : >"$work/out"
  timeout "$run_limit" "$strace" -f -q -o "$work/trace" -s 256 -xx \
    -e trace=read,write,close,/^fcntl,%fstat ${inject:+-e inject="$inject"} \
    "$program" <"$input" >"$target" 2>"$work/err"
  status=$?
  awk -f "$here/trace.awk" "$work/trace" >"$work/summary"
  summary=([exit]="" [report_number]="" [report_address]="" [violation]="" [killed]="")
  calls=()
  local key rest
  while read -r key rest; do
    case $key in
      calls) calls[${rest% *}]=${rest#* } ;;
      *) summary[$key]=$rest ;;
    esac
  done <"$work/summary"
}

for input in "$work"/in.*; do
  injection=none
  run ""
  clean_status=$status
  clean_all=${summary[all]}
  clean_stream=${summary[stream]}
  clean_calls=()
  fstat=newfstatat
  fcntl=fcntl
  for call in "${!calls[@]}"; do
    clean_calls[$call]=${calls[$call]}
    case $call in
      *stat*) fstat=$call ;;
      fcntl*) fcntl=$call ;;
    esac
  done
  if [ -n "${summary[violation]}" ] || [ -s "$work/err" ]; then
    fail "the clean run breaks a rule"
    continue
  fi

  # Each system call with the errors it can give here.
  plan=("read EIO EBADF ENOSPC EPIPE EINTR EAGAIN" "write EIO EBADF ENOSPC EPIPE EINTR EAGAIN"
        "$fcntl EBADF" "$fstat EBADF EIO")
  for entry in "${plan[@]}"; do
    read -r call codes <<<"$entry"
    made=${clean_calls[$call]:-0}
    for ((n = 1; n <= made + 1; ++n)); do
      for when in "$n" "$n+"; do
        for code in $codes; do
          # The stat calls fail as one family: a C library may answer a
          # failed fstat by asking again with another of them (musl does).
          injected=$call
          [ "$call" != "$fstat" ] || injected=%fstat
          injection="$injected:error=$code:when=$when"
          run "$injection"
          ((++runs))
          hit=$((n <= made))
          ((points += hit))
          got_all=${summary[all]}
          got_stream=${summary[stream]}
          reports=${summary[reports]}

          if ((status == 124)); then fail "no end within $run_limit s"; continue; fi
          if [ -s "$work/err" ]; then fail "standard error: $(head -c 200 "$work/err")"; fi
          if [ -n "${summary[violation]}" ]; then fail "a rule broken"; fi
          if [ -n "${summary[killed]}" ] || ((status > 255)); then
            fail "ended by a signal"
            continue
          fi
          if [ "${summary[exit]}" != "$status" ]; then fail "exit status $status"; fi
          if [ "$output" = file ] &&
             [ "$(od -An -tx1 -v "$work/out" | tr -d ' \n')" != "$got_all" ]; then
            fail "the file does not hold what the writes gave"
          fi

          # A run ends with 0, the full result and no report, or with the
          # report's number; what output came before the report is a part of
          # what a clean run writes.
          if ((status == 0)); then
            if ((reports != 0 || clean_status != 0)) || [ "$got_all" != "$clean_all" ]; then
              fail "exit status 0 without the clean result alone"
            fi
          else
            if ((reports != 1)); then fail "exit status $status with $reports reports"; fi
            if [ "${summary[report_number]}" != "$status" ]; then
              fail "report number ${summary[report_number]}, exit status $status"
            fi
            if [ "${summary[report_address]}" = 00000000 ]; then fail "report address 0"; fi
            addresses[${summary[report_address]}]=1
          fi
          # An append that finds standard output absent is dropped, and the
          # next one opens it again: then only the tail of the line is out.
          case $clean_stream in
            "$got_stream"*) ;;
            *"$got_stream") [ "$call" = "$fstat" ] ||
                              fail "output before the report that a clean run does not write" ;;
            *) fail "output before the report that a clean run does not write" ;;
          esac

          # What the failure must lead to.
          expected=$status
          if ((!hit)) || [ "$code/$when" = "EINTR/$n" ]; then
            # Not reached, or retried away.
            expected=$clean_status
            if [ "$got_all" != "$clean_all" ]; then fail "output differs from a clean run"; fi
          else
            case $call in
              read) allowed="${errno[$code]} 106" ;;
              write) allowed=$clean_status; ((clean_status != 0)) || allowed=${errno[$code]} ;;
              fcntl*) allowed="104 106" ;;
              *) allowed=105 ;;
            esac
            # 106 only where an invalid token was there to record it, and
            # not where a failed read comes after it.
            if ((clean_status == 0)) ||
               { [ "$call" = read ] && [ "$(basename "$input")" = "$reads_replace_106" ]; }; then
              allowed=${allowed%% *}
            fi
            case " $allowed " in
              *" $status "*) expected=$status ;;
              *) expected="one of $allowed" ;;
            esac
          fi
          if [ "$expected" != "$status" ]; then fail "exit status $status, expected $expected"; fi
        done
      done
    done
  done
done

for entry in "${pinned[@]}"; do
  read -r input_name injection expected <<<"$entry"
  input=$work/$input_name
  run "$injection"
  ((++runs))
  if ((status != expected)) || [ "${summary[report_number]}" != "$expected" ]; then
    fail "exit status $status, report ${summary[report_number]}, expected $expected"
  fi
done

if ((${#addresses[@]} > sites)); then
  ((++failures))
  echo "FAIL $name: ${#addresses[@]} report addresses for $sites places that report:" \
       "${!addresses[*]}"
fi
echo "$name >$output: $runs runs, $points fault points injected, $failures failures"
((failures == 0))
