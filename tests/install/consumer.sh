# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Builds tests/install/consumer against a numio installed under a prefix,
# by its CMake package or by pkg-config, and checks what the program does.
# Sourced by the install and package tests; needs CXX, CXXFLAGS, GENERATOR
# and, for pkg-config, PKG_CONFIG.

# build_consumer MODE PREFIX SOURCE WORK [rpath]: leaves WORK/echo_number;
# with rpath, a pkg-config build records the library's folder in the
# program, as the README links one against the shared library.
build_consumer() {
  local mode=$1 prefix=$2 source=$3 work=$4 rpath=${5:-}
  mkdir -p "$work"
  case $mode in
    cmake)
      cmake -S "$source" -B "$work/build" -G "$GENERATOR" \
        -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
        -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; return 1; }
      # The copy under test, not one installed on the system.
      local found
      found=$(sed -n 's/^numio_DIR:PATH=//p' "$work/build/CMakeCache.txt")
      case $found in
        "$prefix"/*) ;;
        *) echo "find_package(numio) took $found, not the copy in $prefix"; return 1 ;;
      esac
      cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; return 1; }
      cp "$work/build/echo_number" "$work/echo_number"
      # CMake compiles by absolute paths: none of them, nor any other path
      # of this build, may reach the program's image; but a sanitizer's own
      # checks name the files they are in.
      case $CXXFLAGS in
        *-fsanitize=*) ;;
        *) loaded_paths_absent "$work/echo_number" "$source" "$work" || return 1 ;;
      esac
      ;;
    pkg-config)
      # As a user does for an install under a prefix of their own: its
      # pkgconfig directory on PKG_CONFIG_PATH, then one compiler command,
      # the README's, with no -std: the .pc file says what numio needs. An
      # unpacked package stands in for the system's prefix that its .pc file
      # names, as its user would make it do.
      local pc_dir
      pc_dir=$(dirname "$(find "$prefix" -name numio.pc -print -quit)")
      local pkg_config=("$PKG_CONFIG")
      local named
      named=$(PKG_CONFIG_PATH="$pc_dir" "$PKG_CONFIG" --variable=prefix numio)
      case $named in
        /usr | /usr/local) pkg_config+=("--define-variable=prefix=$prefix") ;;
      esac
      # The copy under test, not one installed on the system.
      local found
      found=$(PKG_CONFIG_PATH="$pc_dir" "${pkg_config[@]}" --variable=libdir numio)
      case $found in
        "$prefix"/*) ;;
        *) echo "pkg-config took numio from $found, not the copy in $prefix"; return 1 ;;
      esac
      cp "$source/main.cpp" "$work/main.cpp"
      local link=()
      [ -z "$rpath" ] || link=("-Wl,-rpath,$found")
      # shellcheck disable=SC2046,SC2086 # the flags are lists of words
      (cd "$work" && export PKG_CONFIG_PATH="$pc_dir" &&
        "$CXX" $CXXFLAGS main.cpp $("${pkg_config[@]}" --cflags --libs numio) "${link[@]}" -o echo_number)
      ;;
    *)
      echo "unknown mode $mode" >&2
      return 1
      ;;
  esac
}

# loaded_paths_absent PROGRAM PATH...: no PATH is in a section of PROGRAM that
# is loaded (the symbol table of a program not stripped names its sources,
# and is not). READELF names the readelf to use.
loaded_paths_absent() {
  local program=$1 path section strings found=0
  shift
  while read -r section; do
    # Read whole, then searched: a search that stops at its first match
    # would end the dump's pipe early and fail it under pipefail.
    strings=$("${READELF:-readelf}" -p "$section" "$program" 2>/dev/null) || true
    for path in "$@"; do
      if [[ $strings == *"$path"* ]]; then
        echo "$(basename "$program"): section $section holds the path $path"
        found=1
      fi
    done
  done < <("${READELF:-readelf}" -S -W "$program" |
           awk '/^ *\[ *[0-9]+\]/ { sub(/^ *\[ *[0-9]+\] */, ""); if (NF == 10 && $7 ~ /A/) print $1 }')
  return "$found"
}

# consumer_modes: the ways a consumer is built here, into the array modes:
# by CMake, and by pkg-config where it is found. A missing pkg-config is a
# failure (fail, from checks.sh) when NUMIO_REQUIRE_TOOLS=1.
consumer_modes() {
  modes=(cmake)
  if command -v "$PKG_CONFIG" >/dev/null 2>&1; then
    modes+=(pkg-config)
  elif [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ]; then
    fail "pkg-config not found, and NUMIO_REQUIRE_TOOLS=1: the package's numio.pc must be tried"
  else
    echo "pkg-config not found: the package's numio.pc is not tried"
  fi
}

# check_consumer PROGRAM: a number through and a bad token reported.
check_consumer() {
  local program=$1 out status
  # shellcheck disable=SC2016 # a hexadecimal token, not an expansion
  out=$(printf '$2A\n' | "$program" | od -An -tx1 | tr -d ' \n')
  if [ "$out" != 34320d0a ]; then
    echo "\$2A gave bytes $out, expected 34320d0a (42 CR LF)"
    return 1
  fi
  status=0
  printf 'x\n' | "$program" >"$program.report" || status=$?
  if [ "$status" -ne 106 ] || [ "$(wc -c <"$program.report")" -ne 32 ] ||
     [ "$(head -c 21 "$program.report")" != "Runtime error 106 at " ]; then
    echo "x gave status $status and:"
    od -c "$program.report"
    return 1
  fi
}
