#!/bin/sh
# SPDX-License-Identifier: MIT
# missing_tool.sh TEST TOOL: stands in for a test whose tool was not found.
# The test is skipped (status 77), unless NUMIO_REQUIRE_TOOLS=1, as CI sets
# it: there a check that cannot run is a failure.
echo "$1: $2 not found"
if [ "${NUMIO_REQUIRE_TOOLS:-}" = 1 ]; then
  echo "NUMIO_REQUIRE_TOOLS=1: a check that cannot run fails"
  exit 1
fi
exit 77
