/*
 * Takes numio through one run on a fake system, from reading integers to the exit status.
 */
#include <gtest/gtest.h>

#include "fake_os.h"
#include "numio/numio.h"

TEST(Smoke, ReadsAndWrites) {
    fake::reset();
    fake::os().reads = {{"12 34\n"}};
    numio::mark_console_program();
    numio::start();
    EXPECT_EQ(numio::read_integer(), 12);
    EXPECT_EQ(numio::read_integer(), 34);
    // Both values are used up; reading past the end gives 0.
    EXPECT_EQ(numio::read_integer(), 0);
    numio::write_integer(-2147483647 - 1);
    numio::end_line();
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    EXPECT_EQ(fake::written(), "-2147483648\r\n");
}
