// SPDX-License-Identifier: MIT
// Reads a count, drops the rest of its line, and prints the largest of that
// many integers, starting from -2147483647.
#include <cstdint>

#include "numio/numio.h"

int main() {
    numio::mark_console_program();
    numio::start();
    const std::int32_t n = numio::read_integer();
    numio::skip_line();
    numio::check_io();
    std::int32_t m = -2147483647;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t a = numio::read_integer();
        numio::check_io();
        if (a > m) m = a;
        // Once the input has ended, every read still due yields 0, records
        // nothing and asks the system for nothing: after one such 0 is in
        // the maximum, the rest cannot change it.
        if (a == 0 && numio::input_ended()) break;
    }
    numio::write_integer(m);
    numio::end_line();
    numio::check_io();
    numio::finish();
}
