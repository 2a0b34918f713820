// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fake_os.h"
#include "fixture.h"
#include "numio/numio.h"

namespace {

using numio::os::output_kind;

// One value and the exact characters that its decimal text must have.
struct text_row {
    std::int32_t value;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// text_row; a failing row is then named by its text and not by raw bytes.
void PrintTo(const text_row& row, std::ostream* out) { *out << row.text; }

// The edges are zero, one and two digits, both signs, and both ends of the range. INT32_MIN has a
// row of its own because its magnitude, 2147483648, does not fit in an int32_t.
const text_row text_rows[] = {
    {0, "0"},
    {7, "7"},
    {-7, "-7"},
    {-1, "-1"},
    {10, "10"},
    {INT32_MAX, "2147483647"},
    {-INT32_MAX, "-2147483647"},
    {INT32_MIN, "-2147483648"},
};

class write_integer_text : public numio_table_test<text_row> {};

TEST_P(write_integer_text, ReachesACharacterDeviceAtEndLineWithCrLf) {
    fake::os().output_kind = output_kind::character_device;
    numio::write_integer(GetParam().value);
    // Even on a character device a number alone stays in the buffer; it is end_line that sends
    // number and CR LF out together, in one write.
    EXPECT_TRUE(fake::os().writes.empty());
    numio::end_line();
    ASSERT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::os().writes[0].bytes, std::string(GetParam().text) + "\r\n");
    EXPECT_EQ(pending_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, write_integer_text, ::testing::ValuesIn(text_rows));

// Appends "10" count times: an even number of bytes in two-byte appends.
void append_pairs(int count) {
    for (int i = 0; i < count; ++i)
        numio::write_integer(10);
}

// The text that append_pairs(count) must produce, built without the code under test: pairs(64) is
// 128 bytes.
std::string pairs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "10";
    return text;
}

class output : public numio_test {};

// Whatever the kind, the buffer goes out the moment it is full.
class full_buffer : public numio_table_test<output_kind> {};

TEST_P(full_buffer, Exactly128BytesAreWrittenAtOnceAsOneBlock) {
    fake::os().output_kind = GetParam();
    append_pairs(63);
    // 63 pairs are 126 bytes, two short of full; the next pair makes 128 and must go out with no
    // end_line or finish.
    EXPECT_TRUE(fake::os().writes.empty());
    append_pairs(1);
    ASSERT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::os().writes[0].bytes, pairs(64));
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    // The buffer was emptied by that write, so finish has nothing left and must not add an empty
    // write.
    EXPECT_EQ(fake::os().writes.size(), 1U);
}

TEST_P(full_buffer, The129thByteWaitsForTheEnd) {
    fake::os().output_kind = GetParam();
    append_pairs(64);
    numio::write_integer(7);
    EXPECT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    ASSERT_EQ(fake::os().writes.size(), 2U);
    EXPECT_EQ(fake::os().writes[0].bytes.size(), 128U);
    EXPECT_EQ(fake::os().writes[1].bytes, "7");
}

INSTANTIATE_TEST_SUITE_P(Kinds, full_buffer,
                         ::testing::Values(output_kind::other, output_kind::character_device));

TEST_F(output, AnAppendThatFillsTheBufferGoesOnInAnEmptyOne) {
    append_pairs(60);
    // 120 bytes are waiting, so only 8 of the 11 characters of -2147483648 fit. The block ends in
    // "-2147483", and "648" starts the next one.
    numio::write_integer(INT32_MIN);
    ASSERT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::os().writes[0].bytes, pairs(60) + "-2147483");
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    ASSERT_EQ(fake::os().writes.size(), 2U);
    EXPECT_EQ(fake::os().writes[1].bytes, "648");
}

TEST_F(output, AFailedWriteOutDropsTheBlockAndTheRestOfItsAppend) {
    // The first write fails with code 28, and later ones succeed.
    fake::os().write_errors = {28};
    append_pairs(60);
    numio::write_integer(INT32_MIN);
    ASSERT_EQ(fake::os().writes.size(), 1U);
    EXPECT_EQ(fake::os().writes[0].bytes.size(), 128U);
    // The block of 128 bytes is lost, and so is "648", the part of the number that had not yet
    // fitted.
    EXPECT_EQ(pending_code(), 28);

    numio::write_integer(5);
    numio::end_line();
    // The exit status is 0 although 28 is still pending: finish does not report a code left by an
    // earlier write.
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    EXPECT_EQ(fake::written(), "5\r\n");
    // The failed write counts here too, so two writes are one failed and one good.
    EXPECT_EQ(fake::os().writes.size(), 2U);
    EXPECT_EQ(fake::os().output_opens, 1);
    EXPECT_EQ(pending_code(), 28);
}

TEST_F(output, AFailedLineOnACharacterDeviceIsRecordedAndLaterLinesGoOut) {
    fake::os().output_kind = output_kind::character_device;
    fake::os().write_errors = {5};
    numio::write_integer(1);
    numio::end_line();
    EXPECT_EQ(pending_code(), 5);
    numio::write_integer(2);
    numio::end_line();
    ASSERT_EQ(fake::os().writes.size(), 2U);
    EXPECT_EQ(fake::os().writes[0].bytes, "1\r\n");
    EXPECT_EQ(fake::os().writes[1].bytes, "2\r\n");
    EXPECT_EQ(fake::os().writes[1].error, 0);
    EXPECT_EQ(fake::os().output_opens, 1);
    // The later line succeeds but does not clear the code of the first failure.
    EXPECT_EQ(pending_code(), 5);
}

struct closed_row {
    output_kind kind;
    int releases;  // per failed open
};

void PrintTo(const closed_row& row, std::ostream* out) {
    *out << (row.kind == output_kind::absent ? "absent" : "unknown");
}

class closed_output : public numio_table_test<closed_row> {};

// Each append while the output is closed costs one open: the number makes the first, end_line the
// second, and both lose their bytes. The third open succeeds, so only "3" and its line end are
// written.
TEST_P(closed_output, Records105DropsTheBytesAndEveryAppendTriesAgain) {
    const closed_row& row = GetParam();
    fake::os().output_kinds = {row.kind, row.kind};  // then a file
    numio::write_integer(1);
    EXPECT_EQ(pending_code(), 105);
    EXPECT_EQ(fake::os().output_opens, 1);
    EXPECT_EQ(fake::os().releases, row.releases);
    numio::end_line();
    EXPECT_EQ(fake::os().output_opens, 2);
    EXPECT_EQ(fake::os().releases, 2 * row.releases);

    numio::write_integer(3);
    numio::end_line();
    EXPECT_EQ(fake::os().output_opens, 3);
    // The third open gave a file, where end_line does not force a write; the line waits for
    // finish.
    EXPECT_TRUE(fake::os().writes.empty());
    EXPECT_EQ(fake::run_to_exit([] { numio::finish(); }), 0);
    EXPECT_EQ(fake::written(), "3\r\n");
    EXPECT_EQ(fake::os().releases, 2 * row.releases);
    EXPECT_EQ(pending_code(), 105);
}

INSTANTIATE_TEST_SUITE_P(Kinds, closed_output,
                         ::testing::Values(closed_row{output_kind::absent, 0},
                                           closed_row{output_kind::unknown, 1}));

}  // namespace
