// SPDX-License-Identifier: MIT
// The shell's runner reads the console column: Wine at a terminal, which
// makes it a Windows console.
#include "runner.h"

int runner::status_here(const cases::status_by_system& status) { return status.console; }
