#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# canaries.sh OBJDUMP PROGRAM...: in each built program, numio's functions
# that keep an array on their stack carry the stack protector's canary:
# each calls __stack_chk_fail when its canary has been overwritten. The
# programs of the build tree keep their symbol table; an install strips it.
set -uo pipefail
objdump=$1
shift
# By their linker names: write_integer(int) (its digits), and the seam's
# prepare_process() (a signal set) and standard_output_kind() (a struct
# stat).
functions=(_ZN5numio13write_integerEi _ZN5numio2os15prepare_processEv
           _ZN5numio2os20standard_output_kindEv)
failures=0
for program in "$@"; do
  name=$(basename "$program")
  for function in "${functions[@]}"; do
    if ! code=$("$objdump" -d --no-show-raw-insn --disassemble="$function" "$program"); then
      echo "FAIL: $objdump could not read $name"
      failures=$((failures + 1))
    elif [[ $code != *"<$function>:"* ]]; then
      echo "FAIL: $name has no function $function"
      failures=$((failures + 1))
    elif [[ $code != *"<__stack_chk_fail"* ]]; then
      echo "FAIL: $name: $function has no canary (no call of __stack_chk_fail)"
      failures=$((failures + 1))
    else
      echo "ok: $name: $function checks its canary"
    fi
  done
done
[ "$failures" -eq 0 ]
