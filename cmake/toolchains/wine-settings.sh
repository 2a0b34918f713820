# SPDX-License-Identifier: MIT
# How Wine runs here: sourced by wine-run.sh, which runs the tests under it,
# by tests/windows/shell_runs.sh and tests/docs/readme_test.sh, which start
# Wine as a user at a Unix shell does, and by .ci/windows. Nothing needs a
# display, and nothing is written outside the prefix.

# wine_settings PREFIX: every Wine started from here on runs in PREFIX, and
# wine_loader is the loader that starts a program there. The build writes
# both lines of PREFIX.loader (tests/windows/CMakeLists.txt): the prefix's
# architecture (WINEARCH: win64, or win32 for a 32-bit build) and the Wine
# loader of that width. Without it the prefix is Wine's default, started
# by wine.
wine_settings() {
  export WINEPREFIX="$1"
  # shellcheck disable=SC2034 # for the scripts that source this
  wine_loader=wine
  if [ -r "$1.loader" ]; then
    { read -r WINEARCH && read -r wine_loader; } <"$1.loader"
    export WINEARCH
  fi
  # Of Wine's own messages, its errors alone: a run that fails can say why.
  # "-all" first also keeps Debian's wrapper from asking for a 32-bit Wine.
  export WINEDEBUG=-all,err+all
  # No menu entries or file associations in the user's home, and no offer
  # to install Mono or Gecko: these programs need neither.
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
}

# Every Wine process maps a page at a fixed address as it starts. In an
# address space laid out at random something else is sometimes there
# already (about one start in 2,500 here) and the start fails, saying
# wine_map_failure. So Wine starts with randomisation off (wine_fix_space:
# the personality call), which every process it starts inherits; where the
# system refuses that (a container may), a run that fails so is made again.
# shellcheck disable=SC2034 # for the scripts that source this
wine_map_failure="failed to map the shared user data"
# shellcheck disable=SC2034
wine_fix_space="setarch x86_64 -R"

# wine_fixed_space [COMMAND...]: whether a process started from here, by
# COMMAND if given, runs with randomisation off.
wine_fixed_space() {
  wine_personality=$("$@" cat /proc/self/personality 2>/dev/null) || return 1
  [ $((0x$wine_personality & 0x40000)) -ne 0 ]
}
