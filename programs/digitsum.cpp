// SPDX-License-Identifier: MIT
// Prints a div 100 + (a div 10) rem 10 + a rem 10: the digit sum for 0 to 999.
#include <cstdint>

#include "numio/numio.h"

int main() {
    numio::mark_console_program();
    numio::start();
    const std::int32_t a = numio::read_integer();
    numio::check_io();
    // Truncating division: the digits take a's sign, and nothing overflows.
    const std::int32_t units = a % 10;
    const std::int32_t tens = a / 10 % 10;
    const std::int32_t hundreds = a / 100;
    numio::write_integer(hundreds + (tens + units));
    numio::end_line();
    numio::check_io();
    numio::finish();
}
