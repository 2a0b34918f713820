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
        if (numio::input_ended()) {
            // Every read still due yields 0 and records nothing, asking the
            // system for nothing: their whole effect is one 0 in the maximum.
            if (i + 1 < n && m < 0) m = 0;
            break;
        }
    }
    numio::write_integer(m);
    numio::end_line();
    numio::check_io();
    numio::finish();
}
