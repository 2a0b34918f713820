# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the package and tarball tests: check_shipped NAME IMAGE PIE
# reads a shipped program's ELF header and program headers (READELF, or
# readelf) and fails (through fail of checks.sh) unless it is static (no
# loader, no library needed), position-independent (ET_DYN) when PIE is ON,
# with a stack that is not executable and no segment both writable and
# executable.
check_shipped() {
  local name=$1 image=$2 pie=$3 tool=${READELF:-readelf} type headers dynamic
  type=$("$tool" -h "$image" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
  headers=$("$tool" -l -W "$image")
  dynamic=$("$tool" -d "$image")
  if [[ $headers == *INTERP* || $dynamic == *'(NEEDED)'* ]]; then
    fail "$name is not static: it asks for a loader or a library"
  fi
  if [ "$pie" = ON ] && [ "$type" != DYN ]; then
    fail "$name is $type, not position-independent (DYN)"
  fi
  # flags: each program header's type and flags (the letters R, W, E that
  # stand between its sizes and its alignment, with spaces among them).
  local flags stack both
  flags=$(awk '$1 ~ /^[A-Z_]+$/ && $2 ~ /^0x/ {
    f = ""; for (i = 7; i < NF; i++) f = f $i; print $1, f }' <<<"$headers")
  stack=$(awk '$1 == "GNU_STACK" { print $2 }' <<<"$flags")
  case $stack in
    "") fail "$name has no GNU_STACK header: its stack would be executable" ;;
    *E*) fail "$name has an executable stack ($stack)" ;;
  esac
  both=$(awk '$1 != "GNU_STACK" && $2 ~ /W/ && $2 ~ /E/ { print $1 }' <<<"$flags" | tr '\n' ' ')
  [ -z "$both" ] || fail "$name has segments both writable and executable: $both"
}
