// SPDX-License-Identifier: MIT
// What every run of numio over the fake shares, with GoogleTest or without:
// its start, and io_result as a test reads and sets it.
#ifndef NUMIO_TESTS_FAKE_RUN_H
#define NUMIO_TESTS_FAKE_RUN_H

#include <cstdint>

#include "fake_os.h"
#include "numio/numio.h"

// Every use of io_result from a test goes through these two. Outside the
// file that defines it, GCC checks the thread_local's address for null with
// the flags of an add that the linker may turn into a lea, and the sanitizer
// then reports a null pointer that is not there. (The GNU spelling: Clang
// knows no_sanitize only so, not as gnu::no_sanitize.)
__attribute__((noinline, no_sanitize("null"))) inline std::int32_t pending_code() noexcept {
    return numio::io_result;
}
__attribute__((noinline, no_sanitize("null"))) inline void set_pending_code(
    std::int32_t code) noexcept {
    numio::io_result = code;
}

// A fresh system, then the first two calls of every program.
inline void start_numio() {
    fake::reset();
    numio::mark_console_program();
    numio::start();
}

#endif
