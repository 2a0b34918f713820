#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hardening_test.sh: the check of a shipped program (hardening.sh) judged on
# small programs of its own, each linked with one fault: every one of them
# must fail it, and the one without a fault must pass. CXX names the
# compiler, READELF the readelf (readelf by default).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"
# shellcheck source-path=SCRIPTDIR source=hardening.sh
. "$here/hardening.sh"

printf 'int main() { return 0; }\n' >"$scratch/plain.cpp"
# A section that asks to be both written and run: the linker gives it a
# segment with both.
printf '%s\nint main() { return 0; }\n' \
  'asm(".section .numio_wx,\"awx\",%progbits\n.byte 0\n.previous");' >"$scratch/writable_code.cpp"

# name, source, whether PIE is expected, what check_shipped must do, and
# how the program is linked.
rows='
hardened          plain          ON   passed  -static-pie -Wl,-z,noexecstack
fixed-where-off   plain          OFF  passed  -static -no-pie -Wl,-z,noexecstack
executable-stack  plain          ON   failed  -static-pie -Wl,-z,execstack
fixed-where-pie   plain          ON   failed  -static -no-pie -Wl,-z,noexecstack
writable-code     writable_code  ON   failed  -static-pie -Wl,-z,noexecstack
dynamic           plain          ON   failed  -pie -Wl,-z,noexecstack
'
errors=0
while read -r name source pie expected flags; do
  [ -n "$name" ] || continue
  image=$scratch/$name
  # shellcheck disable=SC2086 # the flags are a list of words
  if ! "${CXX:-c++}" $flags "$scratch/$source.cpp" -o "$image" >"$image.log" 2>&1; then
    echo "FAIL: $name: the fixture does not link:"
    cat "$image.log"
    errors=$((errors + 1))
    continue
  fi
  # check_shipped counts its failures in checks.sh's count: run in a
  # subshell, which says the count it ended with last.
  said=$(check_shipped "$name" "$image" "$pie"; echo "$failures")
  messages=${said%$'\n'*}
  [ "$messages" != "$said" ] || messages=""
  got=failed
  [ "${said##*$'\n'}" != "$failures" ] || got=passed
  if [ "$got" = "$expected" ]; then
    echo "ok: $name: $got${messages:+ (${messages#FAIL: })}"
  else
    echo "FAIL: $name: check_shipped $got, where it must have $expected${messages:+: $messages}"
    errors=$((errors + 1))
  fi
done <<<"$rows"
[ "$errors" -eq 0 ]
