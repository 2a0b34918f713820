// SPDX-License-Identifier: MIT
// A line, then a wait for a typed one: at a console, the line that end_line
// writes is on the screen while the program still waits, which
// tests/windows/shell_runs.sh looks for before it types anything. The three
// programs end as soon as their line is written, so that whether it went
// out at end_line or only as they end shows in none of their runs.
#include <cstdint>

#include "numio/numio.h"

int main() {
    numio::mark_console_program();
    numio::start();
    numio::write_integer(-123456789);
    numio::end_line();
    const std::int32_t typed = numio::read_integer();
    numio::check_io();
    numio::write_integer(typed);
    numio::end_line();
    numio::check_io();
    numio::finish();
}
