#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# canaries.sh OBJDUMP PROGRAM...: in each built program, numio's functions
# that keep an array on their stack carry the stack protector's canary:
# each calls __stack_chk_fail when its canary has been overwritten. The
# programs of the build tree keep their symbol table; an install strips it.
# With WHOLE_PROGRAM=ON (link-time optimisation) a function may be inlined
# into its caller and have no symbol of its own: it is said and passed
# over, as long as one of them is there to be judged.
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
  judged=0
  for function in "${functions[@]}"; do
    if ! code=$("$objdump" -d --no-show-raw-insn --disassemble="$function" "$program"); then
      echo "FAIL: $objdump could not read $name"
      failures=$((failures + 1))
    elif [[ $code != *"<$function>:"* ]]; then
      if [ "${WHOLE_PROGRAM:-OFF}" = ON ]; then
        echo "inlined: $name has no function $function of its own"
        continue
      fi
      echo "FAIL: $name has no function $function"
      failures=$((failures + 1))
    elif [[ $code != *"<__stack_chk_fail"* ]]; then
      echo "FAIL: $name: $function has no canary (no call of __stack_chk_fail)"
      failures=$((failures + 1))
    else
      echo "ok: $name: $function checks its canary"
    fi
    judged=$((judged + 1))
  done
  if [ "$judged" -eq 0 ]; then
    echo "FAIL: $name has none of the functions to judge"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
