// SPDX-License-Identifier: MIT
// The shell's runner reads the wine column: `wine <program>.exe` with a
// Unix shell's redirections.
#include "runner.h"

int runner::status_here(const cases::status_by_system& status) { return status.wine; }
