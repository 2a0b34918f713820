#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# musl_static_pie_driver.sh SPECS OUT: writes to OUT musl's specs file for
# GCC, SPECS, made to link a static position-independent program too
# (-static-pie): with rcrt1.o, whose start relocates the image before
# anything else runs, and with the linker told that there is no dynamic
# loader; musl's own link a static program at a fixed address only. Fails,
# writing nothing, where SPECS has not the lines that this rewrites.
set -euo pipefail
specs=$1 out=$2
text=$(sed -e 's#%{!shared: \([^ }]*\)/Scrt1\.o}#%{static-pie:\1/rcrt1.o;!shared:\1/Scrt1.o}#g' \
  -e 's#%{static:-static}#%{static|static-pie:-static} %{static-pie:-pie --no-dynamic-linker -z text}#g' \
  "$specs"; echo .)
text=${text%.}
case $text in
  *rcrt1.o*no-dynamic-linker* | *no-dynamic-linker*rcrt1.o*) ;;
  *)
    echo "$specs: no start file or static link to rewrite for -static-pie" >&2
    exit 1
    ;;
esac
# Left untouched when it is already so, as a reconfigured build finds it.
printf '%s' "$text" >"$out.new"
if cmp -s "$out.new" "$out"; then
  rm "$out.new"
else
  mv "$out.new" "$out"
fi
