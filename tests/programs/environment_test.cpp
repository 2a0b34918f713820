// SPDX-License-Identifier: MIT
// Each program with its standard streams in every environment they can
// meet, as the table of environments lists them: what arrives on standard
// output and the exit status.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "cases.h"
#include "harness.h"
#include "report_check.h"

namespace cases {

void PrintTo(const environment_row& environment, std::ostream* stream) {
    *stream << environment.name;
}

void PrintTo(const program_inputs& tested, std::ostream* stream) {
    *stream << name_of(tested.tested);
}

}  // namespace cases

namespace {

using cases::arrival;

class Environment
    : public ::testing::TestWithParam<std::tuple<cases::environment_row, cases::program_inputs>> {
};

TEST_P(Environment, DeliversWhatArrivesWhere) {
    const auto& [environment, tested] = GetParam();
    const int status = environment.status.posix;
    if (status == cases::not_on_this_system) GTEST_SKIP() << "no such environment here";
    const harness::outcome result =
        harness::run(tested.tested, environment.bad_input ? tested.bad : tested.valid,
                     {.in = harness::input_from(environment.in), .out = environment.out});
    EXPECT_TRUE(harness::ended_with(result, status));
    switch (environment.what) {
        case arrival::result_line:
            EXPECT_EQ(result.output, harness::line(tested.result));
            break;
        case arrival::empty_result:
            EXPECT_EQ(result.output, harness::line(tested.on_empty));
            break;
        case arrival::report:
            EXPECT_TRUE(report_check::is_report(result.output, status));
            break;
        case arrival::first_byte:
            EXPECT_EQ(result.output, harness::line(tested.result).substr(0, 1));
            break;
        case arrival::nothing:
            EXPECT_EQ(result.output, "");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Environment,
                         ::testing::Combine(::testing::ValuesIn(cases::environments),
                                            ::testing::ValuesIn(cases::inputs)),
                         [](const auto& row_info) {
                             return std::get<0>(row_info.param).name + "_" +
                                    cases::name_of(std::get<1>(row_info.param).tested);
                         });

}  // namespace
