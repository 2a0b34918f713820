#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian_files_test.sh PACKAGE_DIR: the Debian packages there (or in
# NUMIO_PACKAGE_DIR), read by dpkg's own parsers and as Debian's formats
# define them, beside package_test.sh's checks of the same files: each
# package's section and priority; the changelog, as dpkg-parsechangelog
# reads it: source numio, the package's version, unstable, urgency medium,
# the package's maintainer, and the time of the release date (midnight
# UTC); the copyright file, as paragraphs that a blank line ends, with no
# line of spaces alone (Debian's policy allows none in a field): the
# paragraph of all files names LICENSE's holder, and the Expat licence's
# text is LICENSE's. Needs VERSION and RELEASE_DATE.
set -euo pipefail
packages=${NUMIO_PACKAGE_DIR:-$1}
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$here/checks.sh"

# package, section, priority: a new package is a new line.
table="\
numio         utils     optional
libnumio-dev  libdevel  optional
"
release_time=$(date -u -d "$RELEASE_DATE 00:00:00 UTC" +%s)
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
sed -n '/^Permission/,$p' "$source/LICENSE" >"$scratch/terms"
checked=0
while read -r package section priority; do
  [ -n "$package" ] || continue
  shopt -s nullglob
  debs=("$packages/${package}_${VERSION}-1_"*.deb)
  shopt -u nullglob
  [ ${#debs[@]} -eq 1 ] || { fail "not one $package package in $packages"; continue; }
  deb=${debs[0]}
  checked=$((checked + 1))
  # shellcheck disable=SC2016 # dpkg-deb's fields, not the shell's
  shown=$(dpkg-deb --show --showformat='${Section} ${Priority}' "$deb")
  [ "$shown" = "$section $priority" ] || fail "$package: section and priority '$shown', not '$section $priority'"

  unpacked=$scratch/$package
  dpkg-deb -x "$deb" "$unpacked"
  doc=$unpacked/usr/share/doc/$package
  if [ -f "$doc/changelog.Debian.gz" ]; then
    gzip -dc "$doc/changelog.Debian.gz" >"$scratch/$package.changelog"
    for expected in "Source numio" "Version $(dpkg-deb -f "$deb" Version)" "Distribution unstable" \
                    "Urgency medium" "Maintainer $(dpkg-deb -f "$deb" Maintainer)" \
                    "Timestamp $release_time"; do
      name=${expected%% *}
      value=$(dpkg-parsechangelog -l "$scratch/$package.changelog" --show-field "$name" 2>&1) ||
        { fail "$package: dpkg-parsechangelog cannot read its changelog: $value"; break; }
      [ "$name $value" = "$expected" ] || fail "$package: changelog $name '$value', not '${expected#* }'"
    done
  else
    fail "$package: no changelog.Debian.gz"
  fi

  if [ -f "$doc/copyright" ]; then
    # A paragraph ends at a blank line; in a field's continuation lines one
    # space is taken off, and a lone "." is a blank line of the text.
    awk -v holder="$holder" -v out="$scratch/$package.licence" '
      /^$/ { paragraph++; field = ""; next }
      /^[ \t]+$/ { print "line " NR " holds only spaces, which no field may"; bad = 1; exit 1 }
      /^[^ ]/ { field = $0; sub(/:.*/, "", field); value = $0; sub(/^[^:]*: */, "", value)
                if (field == "Files") files[paragraph] = value
                if (field == "Copyright") copyright[paragraph] = value
                if (field == "License") licence[paragraph] = value
                next }
      field == "License" { line = substr($0, 2); if (line == ".") line = ""; text[paragraph] = text[paragraph] line "\n" }
      END {
        if (bad) exit 1
        for (p = 0; p <= paragraph; p++) if (files[p] == "*") {
          if (copyright[p] != holder) { print "the paragraph of all files names \"" copyright[p] "\""; exit 1 }
          if (licence[p] != "Expat") { print "the paragraph of all files has the licence \"" licence[p] "\""; exit 1 }
          printf "%s", text[p] > out
          exit 0
        }
        print "no paragraph of all files (Files: *)"
        exit 1
      }' "$doc/copyright" >"$scratch/$package.copyright" ||
      fail "$package: copyright: $(cat "$scratch/$package.copyright")"
    if [ -f "$scratch/$package.licence" ] && ! cmp -s "$scratch/terms" "$scratch/$package.licence"; then
      fail "$package: the Expat text of its copyright paragraph is not LICENSE's (< LICENSE, > copyright)"
      diff "$scratch/terms" "$scratch/$package.licence" || true
    fi
  else
    fail "$package: no copyright"
  fi
done <<<"$table"

[ "$failures" -eq 0 ] || exit 1
echo "$checked packages: sections, changelogs and copyright files as dpkg and DEP-5 read them"
