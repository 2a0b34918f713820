// SPDX-License-Identifier: MIT
// A program of one's own that leaves out the call its argument names, as a
// new user of numio might: mark (mark_console_program), start, finish
// (returns from main instead) or finish-exit (calls exit(7) instead);
// without an argument it makes every call. Otherwise the smallest program:
// one integer read and written back.
//
// Three leave out start() and make another call first, so that nothing has
// prepared the process before it: start-report reports (run_error(3, ...)),
// start-check fails a check_io on an io_result of 3 set by hand, and
// start-write writes 4 before it reads anything.
#include <numio/numio.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view left_out = argc > 1 ? argv[1] : "";
    if (left_out != "mark") numio::mark_console_program();
    if (left_out == "start-report") numio::run_error(3, 0x5EED);
    if (left_out == "start-check") {
        numio::io_result = 3;
        numio::check_io();
    }
    if (left_out == "start-write") {
        numio::write_integer(4);
        numio::end_line();
        numio::finish();
    }
    if (!left_out.starts_with("start")) numio::start();
    const auto value = numio::read_integer();
    numio::check_io();
    numio::write_integer(value);
    numio::end_line();
    numio::check_io();
    if (left_out == "finish") return 0;
    if (left_out == "finish-exit") std::exit(7);
    numio::finish();
}
