#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# report_address_test.sh TEXT... [-- COMMAND...]: the report lines that the
# TEXTs of one system show ("Runtime error 106 at 0000028F") all give one
# address, so that no two texts tell a reader different things; and
# COMMAND, digitsum as the build that the texts describe makes it (behind
# its emulator, if it has one), given a token that is not an integer,
# reports at that address. The address is the build's own and moves with
# the code: when it moves, the texts follow it.
set -euo pipefail
texts=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
  texts+=("$1")
  shift
done
[ "$#" -eq 0 ] || shift
report='Runtime error +[0-9]+ at [0-9A-F]{8}'

shown=$(grep -ohE "$report" "${texts[@]}" | sed 's/.* at //' | sort -u)
case $(printf '%s' "$shown" | grep -c '') in
  0)
    echo "FAIL: no report line in ${texts[*]}"
    exit 1
    ;;
  1) ;;
  *)
    echo "FAIL: the texts show more than one report address, where one example stands for all:"
    grep -nHE "$report" "${texts[@]}"
    exit 1
    ;;
esac
echo "one report address in every text: $shown"
[ "$#" -gt 0 ] || exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
printf 'abc\n' | "$@" >"$scratch/report" || status=$?
if [ "$status" -ne 106 ] || [ "$(head -c 21 "$scratch/report")" != "Runtime error 106 at " ]; then
  echo "FAIL: digitsum on 'abc' gave status $status and no report:"
  od -c "$scratch/report"
  exit 1
fi
address=$(head -c 29 "$scratch/report" | tail -c 8)
if [ "$address" != "$shown" ]; then
  echo "FAIL: this build's digitsum reports at $address, the texts at $shown."
  echo "The address is the build's own, and the example follows the code: a change"
  echo "has moved the check, so put $address in place of $shown in each of:"
  grep -lE "$report" "${texts[@]}"
  exit 1
fi
echo "digitsum reports at $address, as the texts show"
