// SPDX-License-Identifier: MIT
// Each program with its standard streams in every environment they can
// meet on this system, as the table of environments lists them: what
// arrives on standard output and the exit status.
#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"
#include "report_check.h"
#include "runner.h"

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
using cases::environment_row;

// Why a row does not run here, or empty when it does.
std::string reason_left_out(const environment_row& environment) {
    if (runner::status_here(environment.status) == cases::not_on_this_system) {
        return "no such environment on this system";
    }
    return runner::reason_left_out(environment.in, environment.out);
}

std::vector<environment_row> environments_here() {
    std::vector<environment_row> here;
    for (const environment_row& environment : cases::environments) {
        if (reason_left_out(environment).empty()) here.push_back(environment);
    }
    return here;
}

class Environment
    : public ::testing::TestWithParam<std::tuple<environment_row, cases::program_inputs>> {};

TEST_P(Environment, DeliversWhatArrivesWhere) {
    const auto& [environment, tested] = GetParam();
    const int status = runner::status_here(environment.status);
    const cases::given_bytes input = cases::bytes_given(environment.input, tested);
    const runner::outcome result =
        runner::run(tested.tested, input.bytes, environment.in, environment.out);
    EXPECT_TRUE(runner::ended_with(result, status));
    switch (environment.what) {
        case arrival::result_line: EXPECT_EQ(result.output, runner::line(input.result)); break;
        case arrival::empty_result: EXPECT_EQ(result.output, runner::line(tested.on_empty)); break;
        case arrival::report: EXPECT_TRUE(report_check::is_report(result.output, status)); break;
        case arrival::first_byte:
            EXPECT_EQ(result.output, runner::line(input.result).substr(0, 1));
            break;
        case arrival::nothing: EXPECT_EQ(result.output, ""); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Environment,
                         ::testing::Combine(::testing::ValuesIn(environments_here()),
                                            ::testing::ValuesIn(cases::inputs)),
                         [](const auto& row_info) {
                             return std::get<0>(row_info.param).name + "_" +
                                    cases::name_of(std::get<1>(row_info.param).tested);
                         });

// The rows left out here, and why, in this test's output (ctest -V, or the
// test log): a row that this system cannot have is no skipped test, so a
// skip in a run's summary is always a case that should have run.
TEST(Environments, LeftOutHere) {
    for (const environment_row& environment : cases::environments) {
        if (const std::string why = reason_left_out(environment); !why.empty()) {
            std::cout << "left out here: " << environment.name << ": " << why << '\n';
        }
    }
}

}  // namespace
