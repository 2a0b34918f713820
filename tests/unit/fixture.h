// SPDX-License-Identifier: MIT
// The start of every run of numio over the fake: a fresh system, then the
// first two calls of every program.
#ifndef NUMIO_TESTS_UNIT_FIXTURE_H
#define NUMIO_TESTS_UNIT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fake_os.h"
#include "fake_run.h"
#include "report_check.h"

// Checks that the writes from first on are exactly the report line for
// number in two writes, its 30 bytes and then CR LF, with nothing after
// them, and gives its address (0 when there is no such report).
inline std::uint32_t expect_report_from(std::size_t first, int number) {
    const auto& writes = fake::os().writes;
    EXPECT_EQ(writes.size(), first + 2);
    if (writes.size() != first + 2) return 0;
    EXPECT_EQ(writes[first].bytes.size(), 30U);
    EXPECT_EQ(writes[first + 1].bytes, "\r\n");
    const std::string line = writes[first].bytes + writes[first + 1].bytes;
    EXPECT_TRUE(report_check::is_report(line, number));
    return report_check::address_of(line);
}

class numio_test : public ::testing::Test {
  protected:
    void SetUp() override { start_numio(); }
};

template <typename Row>
class numio_table_test : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override { start_numio(); }
};

#endif
