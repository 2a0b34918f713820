#!/bin/sh
# SPDX-License-Identifier: MIT
# news_test.sh NEWS VERSION RELEASE_DATE VERSION_H CONFIG_VERSION PC: NEWS.md
# has one section a version, each headed "## VERSION (YYYY-MM-DD)", and the
# first is this version on its release date, so that a new version cannot
# ship without its news; and what a build installs says that version too:
# the macros of numio/version.h (VERSION_H), the CMake package's version
# file (CONFIG_VERSION) and numio.pc (PC).
news=$1 version=$2 date=$3 version_h=$4 config_version=$5 pc=$6
macro() { sed -n "s/^#define NUMIO_VERSION_$1 \([0-9]*\)\$/\1/p" "$version_h"; }
said="$(macro MAJOR).$(macro MINOR).$(macro PATCH)"
[ "$said" = "$version" ] || { echo "$version_h: NUMIO_VERSION_* say $said, not $version"; exit 1; }
said=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$config_version")
[ "$said" = "$version" ] || { echo "$config_version: the package version is '$said', not $version"; exit 1; }
said=$(sed -n 's/^Version: //p' "$pc")
[ "$said" = "$version" ] || { echo "$pc: Version is '$said', not $version"; exit 1; }
headings=$(grep '^## ' "$news")
first=$(printf '%s\n' "$headings" | sed -n 1p)
if [ "$first" != "## $version ($date)" ]; then
  echo "$news: the first section is '$first', not '## $version ($date)'"
  exit 1
fi
odd=$(printf '%s\n' "$headings" | grep -Ev '^## [0-9]+\.[0-9]+\.[0-9]+ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$')
if [ -n "$odd" ]; then
  echo "$news: sections not headed '## VERSION (YYYY-MM-DD)':"
  echo "$odd"
  exit 1
fi
repeated=$(printf '%s\n' "$headings" | sed 's/ (.*//' | sort | uniq -d)
if [ -n "$repeated" ]; then
  echo "$news: more than one section for: $repeated"
  exit 1
fi
echo "$news: the first section is $version of $date, as numio/version.h, the CMake package and numio.pc say"
