// SPDX-License-Identifier: MIT
// A program of one's own that leaves out the call its argument names, as a
// new user of numio might: mark (mark_console_program), start, finish
// (returns from main instead) or finish-exit (calls exit(7) instead);
// without an argument it makes every call. Otherwise the smallest program:
// one integer read and written back.
#include <numio/numio.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view left_out = argc > 1 ? argv[1] : "";
    if (left_out != "mark") numio::mark_console_program();
    if (left_out != "start") numio::start();
    const auto value = numio::read_integer();
    numio::check_io();
    numio::write_integer(value);
    numio::end_line();
    numio::check_io();
    if (left_out == "finish") return 0;
    if (left_out == "finish-exit") std::exit(7);
    numio::finish();
}
