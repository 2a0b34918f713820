// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_os.h"
#include "fixture.h"
#include "numio/numio.h"
#include "report_check.h"

namespace {

using namespace std::string_literals;

// Volatile makes each store a side effect the compiler must keep, although nothing here reads the
// value.
volatile int after_call = 0;

// Two checks in a row: the first reports a code pending on entry, the second
// one set in between. Work after each keeps the calls from merging.
[[gnu::noinline]] void check_at_two_sites() {
    numio::check_io();
    // Reached only when nothing was pending on entry, as otherwise the first check has already
    // ended the run. Both paths thus report 106 and differ only in the address.
    set_pending_code(106);
    numio::check_io();
    after_call = 1;
}

[[gnu::noinline]] void finish_at_first_site() { numio::finish(); }
// The store gives this function a body unlike finish_at_first_site, so the two cannot be folded
// into one with a single call address.
[[gnu::noinline]] void finish_at_second_site() {
    after_call = 2;
    numio::finish();
}

class runtime : public numio_test {};

TEST_F(runtime, StartTouchesNoStream) {
    EXPECT_EQ(fake::os().input_opens, 0);
    EXPECT_EQ(fake::os().output_opens, 0);
}

TEST_F(runtime, CheckReturnsWhileNothingIsPending) {
    numio::check_io();
    EXPECT_TRUE(fake::os().writes.empty());
    EXPECT_EQ(pending_code(), 0);
}

struct pending_row {
    std::int32_t code;
    // The code modulo 256: 300 gives 44, and 512 gives 0.
    int number;  // the number reported, and the exit status
};

void PrintTo(const pending_row& row, std::ostream* out) { *out << row.code; }

class reported_code : public numio_table_test<pending_row> {};

TEST_P(reported_code, IsReportedModulo256AndBecomesTheExitStatus) {
    const pending_row& row = GetParam();
    set_pending_code(row.code);
    EXPECT_EQ(fake::run_to_exit([] { numio::check_io(); }), row.number);
    // The address of the check, as the platform gave it.
    const std::uint32_t address = expect_report_from(0, row.number);
    // Comparing with a one-element vector also checks that exactly one address was recorded, the
    // one the report shows.
    EXPECT_EQ(fake::os().code_addresses, std::vector<std::uint32_t>{address});
    // Only the reported number is reduced: after code 300 exits with 44, the pending code is still
    // 300.
    EXPECT_EQ(pending_code(), row.code);
    // Standard output is written through its handle, never opened as a stream.
    EXPECT_EQ(fake::os().output_opens, 0);
}

// 512 is the edge case: its exit status is 0, as for a success, yet a report must still be
// written.
INSTANTIATE_TEST_SUITE_P(Codes, reported_code,
                         ::testing::Values(pending_row{5, 5}, pending_row{106, 106},
                                           pending_row{300, 44}, pending_row{512, 0}));

// Called several times within one test, so each run starts numio afresh; the report is expected
// from write 0 every time.
std::uint32_t address_reported(bool pending_on_entry) {
    start_numio();
    set_pending_code(pending_on_entry ? 106 : 0);
    EXPECT_EQ(fake::run_to_exit(check_at_two_sites), 106);
    return expect_report_from(0, 106);
}

TEST(runtime_address, NamesTheCheckThatFailed) {
    const std::uint32_t first = address_reported(true);
    // Repeating the first site shows that its address is stable between runs; without that, a
    // different address for the second site would prove nothing.
    EXPECT_EQ(address_reported(true), first);
    const std::uint32_t second = address_reported(false);
    EXPECT_NE(first, 0U);
    EXPECT_NE(second, 0U);
    EXPECT_NE(first, second);
}

TEST_F(runtime, BufferedOutputGoesOutBeforeTheReport) {
    numio::write_integer(42);
    numio::end_line();
    set_pending_code(106);
    EXPECT_EQ(fake::run_to_exit([] { numio::check_io(); }), 106);
    ASSERT_FALSE(fake::os().writes.empty());
    EXPECT_EQ(fake::os().writes[0].bytes, "42\r\n");
    // The report starts at write 1 because the buffered line took write 0.
    expect_report_from(1, 106);
}

// run_error is open to programs of their own, which may pass 0 as the
// address: a report must still be written, with a stand-in address.
struct run_error_row {
    const char* name;
    std::uint8_t number;
    std::uint32_t address;
    // 14 characters of "Runtime error " with its space, 3 for the right-aligned number, 4 for " at
    // " and 8 hexadecimal digits make 29.
    const char* line;  // the report's 29 characters before its zero byte
};

void PrintTo(const run_error_row& row, std::ostream* out) { *out << row.name; }

class run_error : public numio_table_test<run_error_row> {};

TEST_P(run_error, ReportsItsNumberAndAddressAndWritesNothingMore) {
    numio::write_integer(7);
    EXPECT_EQ(fake::run_to_exit([] { numio::run_error(GetParam().number, GetParam().address); }),
              GetParam().number);
    // Three writes: the buffered "7", the report text, and the line end on its own.
    ASSERT_EQ(fake::os().writes.size(), 3U);
    EXPECT_EQ(fake::os().writes[0].bytes, "7");
    // The s suffix keeps the zero byte; a plain "\0" would be taken as an empty C string and
    // append nothing.
    EXPECT_EQ(fake::os().writes[1].bytes, GetParam().line + "\0"s);
    EXPECT_EQ(fake::os().writes[2].bytes, "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, run_error,
    ::testing::Values(
        run_error_row{"GivenAddress", 5, 0x1234ABCD, "Runtime error   5 at 1234ABCD"},
        run_error_row{"AddressZero", 5, 0, "Runtime error   5 at 00000001"},
        run_error_row{"AddressZeroLargestNumber", 255, 0, "Runtime error 255 at 00000001"},
        run_error_row{"AddressZeroNumberZero", 0, 0, "Runtime error   0 at 00000001"}));

TEST_F(runtime, FinishWritesTheBufferInOneWriteAndExits0) {
    numio::write_integer(12);
    numio::end_line();
    numio::write_integer(-3);
    numio::end_line();
    // Both lines must still be in the buffer here, or the single write checked below would not
    // hold them both.
    EXPECT_TRUE(fake::os().writes.empty());
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    ASSERT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::os().writes[0].bytes, "12\r\n-3\r\n");
}

TEST_F(runtime, FinishWithNothingWrittenWritesNothing) {
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    EXPECT_TRUE(fake::os().writes.empty());
    EXPECT_EQ(fake::os().output_opens, 0);
}

// A result line that cannot be written out at the end is a run-time error
// at finish, not a success.
struct final_failure_row {
    int code;
    int number;
    bool report_fails;  // the report's own writes fail too
};

void PrintTo(const final_failure_row& row, std::ostream* out) { *out << row.code; }

class final_write_out : public numio_table_test<final_failure_row> {};

TEST_P(final_write_out, FailingAfterFinishIsARunTimeErrorAtFinish) {
    const final_failure_row& row = GetParam();
    // Errors are used up one per write, in order, so this one hits the write-out of the buffered
    // line.
    fake::os().write_errors = {row.code};
    // One error for each of the report's two writes, its text and its line end. The exit status
    // must stay 28, not become 5.
    if (row.report_fails) fake::os().write_errors.insert(fake::os().write_errors.end(), {5, 5});
    numio::write_integer(7);
    numio::end_line();
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), row.number);
    ASSERT_FALSE(fake::os().writes.empty());
    // The fake records the bytes of a failed write too, so the report begins at write 1.
    EXPECT_EQ(fake::os().writes[0].bytes, "7\r\n");
    const std::uint32_t address = expect_report_from(1, row.number);
    EXPECT_EQ(fake::os().code_addresses, std::vector<std::uint32_t>{address});
}

INSTANTIATE_TEST_SUITE_P(Codes, final_write_out,
                         ::testing::Values(final_failure_row{28, 28, false},
                                           final_failure_row{32, 32, false},
                                           final_failure_row{300, 44, false},
                                           final_failure_row{28, 28, true}));

// Only the call site varies between runs: the output, the error 28 and the exit status are the
// same.
std::uint32_t address_of_failed_finish(void (*finish_site)()) {
    start_numio();
    fake::os().write_errors = {28};
    numio::write_integer(7);
    EXPECT_EQ(fake::run_to_exit(finish_site), 28);
    return expect_report_from(1, 28);
}

TEST(final_write_out_address, NamesTheFinishCallSite) {
    const std::uint32_t first = address_of_failed_finish(finish_at_first_site);
    EXPECT_EQ(address_of_failed_finish(finish_at_first_site), first);
    EXPECT_NE(address_of_failed_finish(finish_at_second_site), first);
}

TEST_F(runtime, APendingRunTimeErrorKeepsItsNumberWhenItsFlushFails) {
    fake::os().write_errors = {28};
    numio::write_integer(7);
    numio::end_line();
    set_pending_code(106);
    EXPECT_EQ(fake::run_to_exit([] { numio::check_io(); }), 106);
    ASSERT_FALSE(fake::os().writes.empty());
    // Confirms that the flush really failed; otherwise 106 would say nothing about which number
    // wins over the other.
    EXPECT_EQ(fake::os().writes[0].error, 28);
    expect_report_from(1, 106);
}

}  // namespace
