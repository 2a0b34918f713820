# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the install checks share, sourced by each: a scratch directory that
# goes when the check ends, failures counted rather than fatal, so that one
# run shows them all, the control fields and files of a package, a
# program's run and its report line, and an install script and packages of
# the check's own.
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

# own_install_script BUILD DIR: DIR gets a copy of the build's install
# script that writes its list of installed files (install_manifest*.txt)
# into DIR. cmake writes that list beside the script, into the build tree,
# where every install of the build, of every test run at once, would share
# it. The subdirectories' scripts, which the copy includes, are the build's.
own_install_script() {
  local build=$1 dir=$2
  mkdir -p "$dir"
  # shellcheck disable=SC2016 # CMake's variable, not the shell's
  sed 's|^file(WRITE "[^"]*/${CMAKE_INSTALL_MANIFEST}"|file(WRITE "'"$dir"'/${CMAKE_INSTALL_MANIFEST}"|' \
    "$build/cmake_install.cmake" >"$dir/cmake_install.cmake"
  grep -qF "file(WRITE \"$dir/\${CMAKE_INSTALL_MANIFEST}\"" "$dir/cmake_install.cmake" || {
    echo "$build/cmake_install.cmake: the line that writes the install manifest is not there"
    return 1
  }
}

# own_packages BUILD GENERATOR DIR: CPack's packages of the build, of the
# given generator, made into DIR with an install script of the check's own.
# CPack builds nothing first: for a generator with a pre-install step it
# would build that target in the build tree, which is the build's work and
# never a test's. Told of one without (Ninja), it goes straight to the
# install; the tests run on a finished build. CPACK names the cpack to use.
# It packs under umask 002, as a builder may, whatever the test's own: a
# mode in a package that follows the umask then shows as group-writable.
own_packages() {
  local build=$1 generator=$2 dir=$3 project
  own_install_script "$build" "$dir.install" || return 1
  project=$(sed -n 's/^set(CPACK_INSTALL_CMAKE_PROJECTS "[^;]*;\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  [ -n "$project" ] || { echo "$build/CPackConfig.cmake names no project to install"; return 1; }
  (umask 002 && "${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G "$generator" -B "$dir" \
    -D "CPACK_INSTALL_CMAKE_PROJECTS=$dir.install;$project" -D CPACK_CMAKE_GENERATOR=Ninja) \
    >"$dir.log" 2>&1 || { cat "$dir.log"; return 1; }
}

# expect_files DEB < LIST: the regular files of a package, with mode and
# owner, are exactly LIST; CMake's per-configuration targets file stands as
# numioTargets-CONFIG.cmake.
expect_files() {
  local deb=$1 expected actual
  expected=$(sort)
  actual=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $1, $2, $6 }' |
    sed 's|numioTargets-[a-z]*\.cmake$|numioTargets-CONFIG.cmake|' | sort)
  if [ "$actual" != "$expected" ]; then
    fail "$(basename "$deb"): files differ (< expected, > packaged)"
    diff <(echo "$expected") <(echo "$actual") || true
  fi
}

# expect_run WHAT INPUT EXPECTED_HEX EXPECTED_STATUS COMMAND...: COMMAND,
# given the bytes of INPUT (printf's %b), writes exactly EXPECTED_HEX,
# nothing on standard error, and exits with EXPECTED_STATUS. WHAT names the
# run in a failure.
expect_run() {
  local what=$1 input=$2 expected=$3 expected_status=$4 out status=0
  shift 4
  printf '%b' "$input" >"$scratch/in"
  "$@" <"$scratch/in" >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(od -An -tx1 "$scratch/out" | tr -d ' \n')
  if [ "$status" -ne "$expected_status" ] || [ "$out" != "$expected" ] || [ -s "$scratch/err" ]; then
    fail "$what on '$input': status $status, bytes $out, expected $expected_status and $expected"
    [ -s "$scratch/err" ] && cat "$scratch/err"
  fi
  return 0
}

# expect_report WHAT INPUT COMMAND...: COMMAND, given INPUT, which holds a
# token that is not an integer, writes the report line ("Runtime error 106
# at ", an address, NUL CR LF) and exits with 106.
expect_report() {
  local what=$1 input=$2 status=0
  shift 2
  printf '%b' "$input" | "$@" >"$scratch/report" || status=$?
  if [ "$status" -ne 106 ] || [ "$(wc -c <"$scratch/report")" -ne 32 ] ||
     [ "$(head -c 21 "$scratch/report")" != "Runtime error 106 at " ]; then
    fail "$what on '$input': status $status and:"
    od -c "$scratch/report"
  fi
  return 0
}
