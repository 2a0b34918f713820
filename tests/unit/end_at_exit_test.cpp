// SPDX-License-Identifier: MIT
// numio's end at exit, for a program that returns from main or calls exit()
// without finish: the system seam runs it as the process ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "fake_os.h"
#include "fixture.h"
#include "numio/internal.h"
#include "numio/numio.h"

namespace {

class end_at_exit : public numio_test {};

TEST_F(end_at_exit, WritesTheBufferOutOnceAndLeavesTheStatusToTheProgram) {
    numio::write_integer(42);
    numio::end_line();
    numio::detail::end_at_exit();  // returns: the exit goes on with the program's status
    numio::detail::end_at_exit();
    ASSERT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::os().writes[0].bytes, "42\r\n");
}

TEST_F(end_at_exit, WithNothingWrittenDoesNothing) {
    numio::detail::end_at_exit();
    EXPECT_TRUE(fake::os().writes.empty());
    EXPECT_EQ(fake::os().output_opens, 0);
}

// The report of a failed final write, at one place for every exit.
std::uint32_t address_of_failed_exit() {
    start_numio();
    fake::os().write_errors = {28};
    numio::write_integer(7);
    EXPECT_EQ(fake::run_to_exit([] { numio::detail::end_at_exit(); }), 28);
    EXPECT_EQ(fake::os().writes.at(0).bytes, "7");
    return expect_report_from(1, 28);
}

TEST(end_at_exit_failure, IsARunTimeErrorAtOnePlace) {
    const std::uint32_t first = address_of_failed_exit();
    EXPECT_NE(first, 0U);
    EXPECT_EQ(address_of_failed_exit(), first);
}

TEST_F(end_at_exit, AfterFinishOrRunErrorDoesNothing) {
    numio::write_integer(1);
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    numio::write_integer(2);  // a destructor of the program's, after finish
    numio::detail::end_at_exit();
    ASSERT_EQ(fake::os().writes.size(), 1U);

    start_numio();
    numio::write_integer(3);
    EXPECT_EQ(fake::run_to_exit([] { numio::run_error(5, 0x1234); }), 5);
    numio::write_integer(4);
    numio::detail::end_at_exit();
    EXPECT_EQ(fake::os().writes.size(), 3U);  // 3, the report and its CR LF
}

}  // namespace
