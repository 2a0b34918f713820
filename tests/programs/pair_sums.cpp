// SPDX-License-Identifier: MIT
// The read loop of numio.h over pairs, as a program of one's own writes it:
// a sum a line, until no token follows.
#include "numio/numio.h"

int main() {
    numio::mark_console_program();
    numio::start();
    while (numio::token_ahead()) {
        const auto a = numio::read_integer();
        numio::write_integer(a + numio::read_integer());
        numio::end_line();
    }
    numio::check_io();
    numio::finish();
}
