#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cxx17_test.sh CXX INCLUDE_DIR... -- PROGRAM...: numio.h compiled as C++17
# stops at one error, which says that C++20 is needed, and gives no other:
# alone, and in each PROGRAM, whose every call of numio would otherwise add
# an error of its own.
cxx=$1
shift
includes=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
  includes+=(-I "$1")
  shift
done
[ "${1:-}" = -- ] && shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log=$scratch/log empty=$scratch/empty.cpp
printf '#include <numio/numio.h>\n' >"$empty"
failures=0
for source in "$empty" "$@"; do
  "$cxx" -std=c++17 -fsyntax-only -x c++ "${includes[@]}" "$source" >"$log" 2>&1
  errors=$(grep -c 'error:' "$log")
  named=$(grep 'error:' "$log" | grep -c 'C++20')
  [ "$source" = "$empty" ] && source="numio.h alone"
  if [ "$errors" -ne 1 ] || [ "$named" -ne 1 ]; then
    echo "FAIL: $source as C++17 gave $errors errors, not one that names C++20:"
    cat "$log"
    failures=$((failures + 1))
  else
    echo "$source: $(grep 'error:' "$log")"
  fi
done
[ "$failures" -eq 0 ]
