// SPDX-License-Identifier: MIT
// Each program's results, the rows of the case table: input from a file,
// output to a file, exact bytes and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "cases.h"
#include "report_check.h"
#include "runner.h"

namespace cases {

void PrintTo(const row& case_row, std::ostream* stream) {
    *stream << name_of(case_row.tested) << ' ' << case_row.name << ": "
            << ::testing::PrintToString(case_row.input);
}

}  // namespace cases

namespace {

using namespace std::chrono_literals;

class ProgramRow : public ::testing::TestWithParam<cases::row> {};

// The limit is generous: it only stops a hang. A count of 2147483647 must
// end with the loop's result once the input has ended, not after two
// billion reads.
TEST_P(ProgramRow, WritesTheResultLineAndStatus) {
    const cases::row& case_row = GetParam();
    const runner::outcome result =
        runner::run(case_row.tested, case_row.input, cases::source::file, cases::sink::file, 60s);
    EXPECT_TRUE(runner::ended_with(result, case_row.status));
    if (case_row.status == 0) {
        EXPECT_EQ(result.output, runner::line(case_row.result));
    } else {
        EXPECT_TRUE(report_check::is_report(result.output, case_row.status));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramRow, ::testing::ValuesIn(cases::rows),
                         [](const auto& row_info) {
                             return std::string(cases::name_of(row_info.param.tested)) + "_" +
                                    row_info.param.name;
                         });

// Every program of NUMIO_PROGRAMS has rows that succeed and rows that fail,
// and one line of inputs: without them it would miss the others' tests.
TEST(CaseTables, HoldEveryProgram) {
    for (std::size_t at = 0; at < cases::program_names.size(); ++at) {
        const auto tested = static_cast<cases::program>(at);
        SCOPED_TRACE(cases::name_of(tested));
        EXPECT_TRUE(std::any_of(cases::rows.begin(), cases::rows.end(), [&](const cases::row& r) {
            return r.tested == tested && r.status == 0;
        }));
        EXPECT_TRUE(std::any_of(cases::rows.begin(), cases::rows.end(), [&](const cases::row& r) {
            return r.tested == tested && r.status != 0;
        }));
        const auto own =
            std::find_if(cases::inputs.begin(), cases::inputs.end(),
                         [&](const cases::program_inputs& line) { return line.tested == tested; });
        ASSERT_NE(own, cases::inputs.end()) << "no line in cases::inputs";
        EXPECT_EQ(
            std::count_if(own, cases::inputs.end(),
                          [&](const cases::program_inputs& line) { return line.tested == tested; }),
            1);
        EXPECT_FALSE(own->each_check.empty());
    }
}

}  // namespace
