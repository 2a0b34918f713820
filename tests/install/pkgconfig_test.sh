#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pkgconfig_test.sh BUILD_DIR: the .pc file as each kind of install writes
# it. Installed under /usr (as the Debian package is) or /usr/local, it names
# its folders plainly, and pkg-config prints no folder that the compiler
# searches anyway; installed under a prefix of one's own, the tree can be
# moved, and a consumer still builds against it where it now is. Needs
# PKG_CONFIG, LIBDIR and what consumer.sh needs.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=consumer.sh
. "$here/consumer.sh"
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

# flags PC_DIR WHAT: what pkg-config prints for numio, on one line.
flags() { PKG_CONFIG_PATH=$1 "$PKG_CONFIG" "$2" numio | xargs; }

# The system's prefixes, staged under DESTDIR as a package build stages them.
# pkg-config leaves out /usr/include, and its own library folders, or not,
# by how it was built: either answer is a plain folder.
own_install_script "$build" "$scratch/install"
for prefix in /usr /usr/local; do
  staged=$scratch/staged$prefix
  DESTDIR=$staged cmake --install "$scratch/install" --prefix "$prefix" --component development \
    >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }
  pc_dir=$staged$prefix/$LIBDIR/pkgconfig
  cflags=$(flags "$pc_dir" --cflags)
  libs=$(flags "$pc_dir" --libs)
  case "$prefix:$cflags" in
    "/usr:-std=c++20" | "/usr:-std=c++20 -I/usr/include" | "/usr/local:-std=c++20 -I/usr/local/include") ;;
    *) fail "installed under $prefix, pkg-config --cflags numio prints '$cflags'" ;;
  esac
  case $libs in
    "-lnumio" | "-L$prefix/$LIBDIR -lnumio") ;;
    *) fail "installed under $prefix, pkg-config --libs numio prints '$libs'" ;;
  esac
done

# A prefix of one's own, then the same tree moved elsewhere.
cmake --install "$scratch/install" --prefix "$scratch/first" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; exit 1; }
mv "$scratch/first" "$scratch/moved"
cflags=$(flags "$scratch/moved/$LIBDIR/pkgconfig" --cflags)
case $cflags in
  *"$scratch/first"*) fail "the moved tree's .pc still names its first place: $cflags" ;;
esac
if build_consumer pkg-config "$scratch/moved" "$here/consumer" "$scratch/consumer"; then
  check_consumer "$scratch/consumer/echo_number" || fail "consumer built against the moved tree"
else
  fail "consumer does not build against the moved tree"
fi

[ "$failures" -eq 0 ] || exit 1
echo "numio.pc: plain folders under /usr and /usr/local, a tree of one's own can be moved"
