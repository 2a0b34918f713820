#!/bin/sh
# SPDX-License-Identifier: MIT
# cxx17_test.sh CXX INCLUDE_DIR...: numio.h compiled as C++17 stops at one
# error, which says that C++20 is needed, and gives no other.
cxx=$1
shift
for dir in "$@"; do set -- "$@" -I "$dir"; shift; done
log=$(printf '#include <numio/numio.h>\n' | "$cxx" -std=c++17 -fsyntax-only -x c++ "$@" - 2>&1)
errors=$(printf '%s\n' "$log" | grep -c 'error:')
named=$(printf '%s\n' "$log" | grep 'error:' | grep -c 'C++20')
if [ "$errors" -ne 1 ] || [ "$named" -ne 1 ]; then
  echo "numio.h as C++17 gave $errors errors, not one that names C++20:"
  printf '%s\n' "$log"
  exit 1
fi
printf '%s\n' "$log" | grep 'error:'
