# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by bench/run: startup_layouts prints the start-up of the programs
# as shipped (hardened) beside the layout before hardening, built in a tree
# of its own, and of the no-library floor as ET_EXEC and as ET_DYN. Uses
# root, build and repetitions of bench/run. The pairs run on
# processors NUMIO_BENCH_LAYOUT_CPUS (default 13,14: a shared machine's
# builds are kept off them).
# shellcheck disable=SC2154 # build and repetitions are bench/run's
startup_layouts() {
  local before=$build/layout-before
  local cpus=${NUMIO_BENCH_LAYOUT_CPUS:-13,14}
  # With the programs and, where it links, the fixed-address floor.
  cmake --build --preset bench --target bench_layouts >/dev/null
  if ! grep -q '^NUMIO_PROGRAMS_PIE:INTERNAL=ON' "$build/CMakeCache.txt"; then
    echo "bench: the programs are not position-independent here: no layout comparison" >&2
    return 0
  fi
  cmake --preset bench-layout-before >/dev/null
  cmake --build --preset bench-layout-before >/dev/null
  local pairs=()
  local program programs
  # The programs' names, one a line, as programs/CMakeLists.txt lists them.
  mapfile -t programs <"$build/programs/names"
  for program in "${programs[@]}"; do
    pairs+=("$program" "$before/programs/$program" "$build/programs/$program")
  done
  if [[ -x $build/bench/bench_no_library_fixed ]]; then
    pairs+=("no-library" "$build/bench/bench_no_library_fixed" "$build/bench/bench_no_library")
  fi
  mkdir -p "$build/bench/layouts"
  "$build/bench/bench_layouts" "$cpus" "$repetitions" 1000 "$build/bench/layouts" "${pairs[@]}"
  echo "no-library: an entry point that only ends the process, no C library, as ET_EXEC and as ET_DYN"
}
