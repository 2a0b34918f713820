#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install_test.sh CHECK BUILD_DIR [SOURCE_DIR]: installs the build into a
# fresh temporary prefix, with nothing written into the build tree, and
# checks it. CHECK is
#   layout      the installed files are exactly the expected ones, and the
#               manuals carry the project's version and release date;
#   cmake       a consumer builds with find_package(numio) and runs;
#   pkg-config  the same consumer builds with pkg-config and runs;
#   shared      numio built from SOURCE_DIR with BUILD_SHARED_LIBS=ON
#               installs libnumio.so, its SONAME and version links, and the
#               consumer builds against it both ways, loads it and runs as
#               the README says: as CMake built it, and from pkg-config
#               with the loader's path or with an rpath;
#   pic         numio built from SOURCE_DIR with
#               CMAKE_POSITION_INDEPENDENT_CODE=ON gives a libnumio.a that
#               links into a shared object, which the consumer runs on, and
#               into a static position-independent consumer.
# The install directories come as BINDIR, INCLUDEDIR, LIBDIR, MANDIR and
# DOCDIR; MANUAL_SUFFIX is .gz when the manuals are compressed; VERSION and
# RELEASE_DATE are the project's.
set -euo pipefail
check=$1 build=$2 source=${3:-}
# The programs' names, one a line, as programs/CMakeLists.txt lists them.
mapfile -t programs <"$build/programs/names"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"

# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

# check_misuse LIB_DIR [FLAG...]: tests/misuse/misuse.cpp built on the
# installed numio as the README builds a program, with FLAGs, and its table
# run on it.
check_misuse() {
  local lib=$1 work=$scratch/misuse
  shift
  rm -rf "$work"
  mkdir -p "$work"
  # shellcheck disable=SC2046,SC2086 # the flags are lists of words
  (cd "$work" && export PKG_CONFIG_PATH="$lib/pkgconfig" &&
    "$CXX" $CXXFLAGS "$@" "$here/../misuse/misuse.cpp" $("$PKG_CONFIG" --cflags --libs numio) -o misuse) ||
    return 1
  # strace only on a plain program: a sanitizer's leak check fails under it
  # (off: those rows are not made).
  local strace=off
  case $CXXFLAGS in *-fsanitize=*) ;; *) strace=$(command -v strace || true) ;; esac
  STRACE=$strace SCRIPT=$(command -v script || true) LD_LIBRARY_PATH=$lib \
    bash "$here/../misuse/misuse_test.sh" linux "$work/misuse" >"$work/log" 2>&1 ||
    { cat "$work/log"; return 1; }
}

# check_loaded_consumer PROGRAM: check_consumer, and twice, for the report
# address counts from the image's start wherever the loader put it.
check_loaded_consumer() {
  check_consumer "$1" && mv "$1.report" "$1.first-report" && check_consumer "$1" || return 1
  cmp -s "$1.report" "$1.first-report" ||
    { echo "$(basename "$1"): the report differs between two runs:"; od -c "$1.first-report" "$1.report"; return 1; }
}

# check_static_pie_consumer INCLUDE_DIR ARCHIVE: the consumer linked with
# ARCHIVE into a static position-independent executable, as the programs
# are, loaded at another address on every run: its report address is the
# same in two runs. Not where a sanitizer's flags are the consumer's: its
# runtime links into no static program.
check_static_pie_consumer() {
  local include=$1 archive=$2 program=$scratch/echo_number_static_pie
  case $CXXFLAGS in
    *-fsanitize=*) echo "no static PIE: a sanitizer's runtime links into no static program"; return ;;
  esac
  # shellcheck disable=SC2086 # the flags are a list of words
  if ! "$CXX" $CXXFLAGS -static-pie -std=c++20 -I"$include" "$here/consumer/main.cpp" "$archive" \
       -o "$program" >"$program.log" 2>&1; then
    if ! printf 'int main() { return 0; }\n' |
         "$CXX" -static-pie -x c++ - -o "$scratch/static_pie_probe" >/dev/null 2>&1; then
      echo "no static PIE: this toolchain links none"
      return
    fi
    echo "libnumio.a did not link into a static position-independent executable:"
    cat "$program.log"
    exit 1
  fi
  local type headers
  type=$("${READELF:-readelf}" -h "$program" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
  headers=$("${READELF:-readelf}" -l -W "$program")
  if [ "$type" != DYN ] || [[ $headers == *INTERP* ]]; then
    echo "$(basename "$program") is $type$([[ $headers == *INTERP* ]] && echo ", with a loader"), not a static PIE"
    exit 1
  fi
  # Without address randomisation every run loads it at one address, and
  # two equal reports show nothing.
  if [ "$(cat /proc/sys/kernel/randomize_va_space 2>/dev/null || echo 0)" = 0 ]; then
    if [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ]; then
      echo "address randomisation is off here, and NUMIO_REQUIRE_TOOLS=1: the static PIE's report cannot be compared"
      exit 1
    fi
    echo "address randomisation is off here: the static PIE's report is not compared"
    return
  fi
  check_loaded_consumer "$program"
}

prefix=$scratch/prefix
case $check in
  shared | pic)
    # numio alone, built as a user who wants it so builds it from source.
    case $check in
      shared) option=-DBUILD_SHARED_LIBS=ON ;;
      pic) option=-DCMAKE_POSITION_INDEPENDENT_CODE=ON ;;
    esac
    # CXXFLAGS are the consumer's (a sanitizer's), not numio's build's.
    env -u CXXFLAGS cmake -S "$source" -B "$scratch/numio" -G "$GENERATOR" -DCMAKE_CXX_COMPILER="$CXX" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$option" \
      -DCMAKE_INSTALL_LIBDIR="$LIBDIR" -DCMAKE_INSTALL_INCLUDEDIR="$INCLUDEDIR" \
      >"$scratch/numio.log" 2>&1 &&
      cmake --build "$scratch/numio" --target numio_installed_files >>"$scratch/numio.log" 2>&1 &&
      cmake --install "$scratch/numio" --component development --prefix "$prefix" \
        >>"$scratch/numio.log" 2>&1 || { cat "$scratch/numio.log"; exit 1; }
    ;;
  *)
    own_install_script "$build" "$scratch/install"
    cmake --install "$scratch/install" --prefix "$prefix" >"$scratch/install.log" ||
      { cat "$scratch/install.log"; exit 1; }
    ;;
esac

case $check in
  layout)
    expected=$(sort <<END
$(for program in "${programs[@]}"; do echo "$BINDIR/$program"; done)
$INCLUDEDIR/numio/numio.h
$INCLUDEDIR/numio/version.h
$LIBDIR/libnumio.a
$LIBDIR/cmake/numio/numioConfig.cmake
$LIBDIR/cmake/numio/numioConfigVersion.cmake
$LIBDIR/cmake/numio/numioTargets.cmake
$LIBDIR/cmake/numio/numioTargets-CONFIG.cmake
$LIBDIR/pkgconfig/numio.pc
$(for program in "${programs[@]}"; do echo "$MANDIR/man1/$program.1$MANUAL_SUFFIX"; done)
$MANDIR/man7/numio.7$MANUAL_SUFFIX
$DOCDIR/LICENSE
END
)
    # The per-configuration targets file is named after the build type.
    actual=$(cd "$prefix" && find . -type f | sed 's|^\./||; s|numioTargets-[a-z]*\.cmake$|numioTargets-CONFIG.cmake|' | sort)
    if [ "$actual" != "$expected" ]; then
      echo "installed files differ from the expected ones (< expected, > installed):"
      diff <(echo "$expected") <(echo "$actual") || true
      exit 1
    fi
    for program in "${programs[@]}"; do
      [ -x "$prefix/$BINDIR/$program" ] || { echo "$BINDIR/$program is not executable"; exit 1; }
    done
    # The footer a reader sees: this version and its release date, never
    # the day of the build.
    pages=()
    for program in "${programs[@]}"; do pages+=("man1/$program.1"); done
    for page in "${pages[@]}" man7/numio.7; do
      installed=$prefix/$MANDIR/$page$MANUAL_SUFFIX
      if [ -n "$MANUAL_SUFFIX" ]; then header=$(gzip -dc "$installed" | sed -n 1p); else header=$(head -n 1 "$installed"); fi
      name=$(basename "$page")
      title=$(tr '[:lower:]' '[:upper:]' <<<"${name%.*}")
      case $header in
        ".TH $title ${name##*.} $RELEASE_DATE \"numio $VERSION\" \""*) ;;
        *) echo "$page: header '$header', expected the date $RELEASE_DATE and numio $VERSION"; exit 1 ;;
      esac
    done
    cmp -s "$prefix/$DOCDIR/LICENSE" "$here/../../LICENSE" || { echo "$DOCDIR/LICENSE is not LICENSE"; exit 1; }
    ;;
  cmake | pkg-config)
    build_consumer "$check" "$prefix" "$here/consumer" "$scratch/consumer"
    check_consumer "$scratch/consumer/echo_number"
    # A program that leaves out a call, on the installed library.
    [ "$check" = cmake ] || check_misuse "$prefix/$LIBDIR"
    ;;
  shared)
    lib=$prefix/$LIBDIR
    [ "$(readlink "$lib/libnumio.so")" = libnumio.so.1 ] &&
      [ "$(readlink "$lib/libnumio.so.1")" = "libnumio.so.$VERSION" ] &&
      [ -f "$lib/libnumio.so.$VERSION" ] && [ ! -L "$lib/libnumio.so.$VERSION" ] &&
      [ ! -e "$lib/libnumio.a" ] || { echo "$LIBDIR holds:"; ls -l "$lib"; exit 1; }
    soname=$("${READELF:-readelf}" -d "$lib/libnumio.so.$VERSION" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = libnumio.so.1 ] || { echo "libnumio.so.$VERSION: SONAME '$soname', not libnumio.so.1"; exit 1; }
    # Each run as the README says: CMake records the library's folder in
    # the program; a pkg-config build finds it through the loader's path,
    # or through the folder recorded with -rpath at the link. No folder
    # of this machine's own stands in.
    for way in cmake pkg-config pkg-config-rpath; do
      case $way in
        pkg-config-rpath) build_consumer pkg-config "$prefix" "$here/consumer" "$scratch/consumer-$way" rpath ;;
        *) build_consumer "$way" "$prefix" "$here/consumer" "$scratch/consumer-$way" ;;
      esac
      program=$scratch/consumer-$way/echo_number
      loads=$("${READELF:-readelf}" -d "$program")
      [[ $loads == *'[libnumio.so.1]'* ]] || { echo "$way: the consumer does not load libnumio.so.1"; exit 1; }
      (
        unset LD_LIBRARY_PATH
        [ "$way" != pkg-config ] || export LD_LIBRARY_PATH=$lib
        check_loaded_consumer "$program"
      ) || { echo "$way: the consumer does not run as the README says"; exit 1; }
    done
    check_misuse "$lib"
    # A program at a fixed address: the library's own end at exit still
    # reports one address, the same on every run (the table compares them).
    check_misuse "$lib" -no-pie
    ;;
  pic)
    include=$prefix/$INCLUDEDIR lib=$prefix/$LIBDIR
    # shellcheck disable=SC2086 # the flags are a list of words
    (cd "$scratch" &&
      "$CXX" $CXXFLAGS -shared -o libwhole.so \
        -Wl,--whole-archive "$lib/libnumio.a" -Wl,--no-whole-archive &&
      "$CXX" $CXXFLAGS -std=c++20 -I"$include" "$here/consumer/main.cpp" -L. -lwhole \
        -o echo_number &&
      "$CXX" $CXXFLAGS -no-pie -std=c++20 -I"$include" "$here/consumer/main.cpp" -L. -lwhole \
        -o echo_number_fixed) || { echo "libnumio.a did not link into a shared object"; exit 1; }
    LD_LIBRARY_PATH=$scratch check_loaded_consumer "$scratch/echo_number"
    LD_LIBRARY_PATH=$scratch check_loaded_consumer "$scratch/echo_number_fixed"
    check_static_pie_consumer "$include" "$lib/libnumio.a"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
