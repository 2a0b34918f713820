#!/bin/sh
# SPDX-License-Identifier: MIT
# What a Windows program brings along, read from its files with objdump.
#
#   image_check.sh imports <objdump> <program.exe>...
#     each program imports from KERNEL32.dll, and at most from msvcrt.dll
#     besides, which every Windows has: no DLL needs to lie beside it;
#   image_check.sh constructors <objdump> <object or archive>...
#     no object has a static constructor (a .ctors, .init_array or .CRT$XC
#     section), so nothing runs before main.
set -eu
mode=$1
objdump=$2
shift 2
status=0
case $mode in
  imports)
    for program in "$@"; do
      dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
      case $dlls in
        "KERNEL32.dll " | "KERNEL32.dll msvcrt.dll ") echo "$program: $dlls" ;;
        *) echo "$program imports from: $dlls" >&2; status=1 ;;
      esac
    done
    ;;
  constructors)
    for file in "$@"; do
      sections=$("$objdump" -h "$file" |
                 awk '$1 ~ /^[0-9]+$/ && $2 ~ /^(\.ctors|\.init_array|\.CRT\$XC)/ { print $2 }')
      if [ -n "$sections" ]; then
        echo "$file has static constructors: $sections" >&2
        status=1
      fi
    done
    [ "$status" -ne 0 ] || echo "no static constructors in $# files"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
exit $status
