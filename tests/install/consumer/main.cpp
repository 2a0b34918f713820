// SPDX-License-Identifier: MIT
// Reads one integer and writes it back in decimal: the smallest program that
// goes through the whole of numio, from conversion to the report line.
#include <numio/numio.h>

int main() {
    numio::mark_console_program();
    numio::start();
    const auto value = numio::read_integer();
    numio::check_io();
    numio::write_integer(value);
    numio::end_line();
    numio::check_io();
    numio::finish();
}
