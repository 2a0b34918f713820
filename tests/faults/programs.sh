# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the fault tests need of each program, sourced by sweep.sh and
# file_limit.sh: a new program gets its rows here (each of them fails
# "no inputs for NAME" for a program it does not know).
# shellcheck disable=SC2034 # the tables are read by the scripts that source this

# The inputs: a valid line, an invalid token, the end of data or the
# end-of-input byte in the way, and tokens that a block boundary cuts. One
# row an input: the program, the input's name, a filler, and a printf
# format that takes the filler as its one argument (%130s: 130 spaces).
declare -A fillers=([none]="" [sevens]="$(printf -- '-%d ' {7..700..7})")
inputs=(
  'digitsum valid    none   123\r\n'
  'digitsum invalid  none   abc\n'
  'digitsum empty    none'
  'digitsum unended  none   42'
  'digitsum across   none   %127s123\n'
  'listmax  valid    none   3\r\n4 -2 9\r\n'
  'listmax  invalid  none   3\n1 x 3\n'
  'listmax  ended    none   3\n5\x1a9\n'
  'listmax  unended  none   2 junk\n5 7'
  'listmax  across   sevens 100\n%s'
  # An invalid count whose line runs into the next block: the line is
  # skipped before the count is checked, so a failed read there is what
  # the check reports, not the count's 106. The sweep only fails the
  # reads that the program makes; the pinned runs hold it to the second.
  'listmax  skipped  none   abc%130s\n1 2'
  'max3     valid    none   1 2 3\n'
  'max3     invalid  none   x 1 2\n'
  'max3     unended  none   7'
  'max3     across   none   %200s5 6 7\n'
)
# The places in each program that report, and so the most report
# addresses a sweep may see.
declare -A report_sites=([digitsum]=3 [listmax]=4 [max3]=3)
# Inputs whose every failed read must be reported with its own code, and
# runs whose status is fixed: program, input, injection, status.
declare -A reads_replace_106_of=([listmax]=in.skipped)
pinned_runs=(
  'listmax in.skipped read:error=EIO:when=2 5'
  'listmax in.skipped read:error=EAGAIN:when=2+ 11'
)

# file_limit.sh: inputs whose output is as long as it gets, the widest
# result line (a printf format; the report line comes from "x").
declare -A widest=(
  [digitsum]='-2147483648\n'
  [listmax]='0\n'
  [max3]='-2147483648 -2147483648 -2147483648\n'
)
