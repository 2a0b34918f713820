// SPDX-License-Identifier: MIT
// Prints the largest of three integers.
#include <cstdint>

#include "numio/numio.h"

int main() {
    numio::mark_console_program();
    numio::start();
    // One check for all three reads: a bad first token still lets the other
    // two be read, and the last failure recorded is the one reported.
    const std::int32_t a = numio::read_integer();
    const std::int32_t b = numio::read_integer();
    const std::int32_t c = numio::read_integer();
    numio::check_io();
    std::int32_t m = a;
    if (b >= a) m = b;
    if (m < c) m = c;
    numio::write_integer(m);
    numio::end_line();
    numio::check_io();
    numio::finish();
}
