#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lint_manual.sh PAGE: the page renders without a single warning, by groff
# with every warning on, by man as a user reads it, and by mandoc where it
# is installed.
set -uo pipefail
page=$1
status=0
run() {
  local out
  out=$("$@" 2>&1 >/dev/null)
  if [ -n "$out" ]; then
    echo "$* warns:"
    echo "$out"
    status=1
  fi
}
run groff -man -ww -z "$page"
if command -v man >/dev/null; then
  MANWIDTH=80 run man --warnings -l "$page"
elif [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ]; then
  echo "man not found, and NUMIO_REQUIRE_TOOLS=1: the page must be read as a user reads it"
  status=1
fi
if command -v mandoc >/dev/null; then
  out=$(mandoc -T lint -W warning "$page" 2>&1)
  [ -z "$out" ] || { echo "mandoc -T lint warns:"; echo "$out"; status=1; }
fi
exit "$status"
