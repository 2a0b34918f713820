#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_arm64.sh BUILD_DIR: the package check (package_test.sh) on the
# arm64 packages that CPack wrote into the cross build BUILD_DIR (preset
# package-arm64), under the name that CI calls it by.
set -euo pipefail
exec "$(dirname "$0")/package_test.sh" "$1" "$1" arm64
