#!/bin/sh
# SPDX-License-Identifier: MIT
# news_test.sh NEWS VERSION RELEASE_DATE: NEWS.md has one section a version,
# each headed "## VERSION (YYYY-MM-DD)", and the first is this version on its
# release date, so that a new version cannot ship without its news.
news=$1 version=$2 date=$3
headings=$(grep '^## ' "$news")
first=$(printf '%s\n' "$headings" | head -n 1)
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
echo "$news: the first section is $version of $date"
