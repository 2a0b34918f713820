# SPDX-License-Identifier: MIT
# What the install checks share, sourced by each: a scratch directory that
# goes when the check ends, failures counted rather than fatal, so that one
# run shows them all, and the control fields of a package.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# field DEB NAME EXPECTED
field() {
  local actual
  actual=$(dpkg-deb -f "$1" "$2")
  [ "$actual" = "$3" ] || fail "$(basename "$1"): $2 is '$actual', expected '$3'"
}
