// Each program with its standard streams in every environment they can
// meet: a terminal, devices, pipes, files, descriptors that are not open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::input;
using harness::output;

struct program {
    const char* name;
    const char* path;
    std::string input;  // a good input and its result line
    std::string result;
    std::string on_empty;  // the result line for an empty input
    std::string bad;       // an input whose first check fails with 106
};

void PrintTo(const program& tested, std::ostream* stream) { *stream << tested.name; }

const std::vector<program> programs = {
    {"digitsum", harness::digitsum, "123\r\n", "6", "0", "abc\r\n"},
    {"listmax", harness::listmax, "3\r\n4 -2 9\r\n", "9", "-2147483647", "abc\r\n1 2\r\n"},
    {"max3", harness::max3, "10 -3 12\r\n", "12", "0", "x 1 2\r\n"},
};

class Environment : public ::testing::TestWithParam<program> {
  protected:
    harness::outcome run(output out, input in = input::file) const {
        return harness::run(GetParam().path, GetParam().input, {.in = in, .out = out});
    }
    std::string result_line() const { return harness::line(GetParam().result); }
};

TEST_P(Environment, InputFromAPipe) {
    const harness::outcome result = run(output::pipe, input::pipe);
    EXPECT_TRUE(harness::ended_with(result, 0));
    EXPECT_EQ(harness::printable(result.output), harness::printable(result_line()));
}

TEST_P(Environment, InputFromTheNullDeviceIsEmpty) {
    const harness::outcome result = run(output::pipe, input::null_device);
    EXPECT_TRUE(harness::ended_with(result, 0));
    EXPECT_EQ(harness::printable(result.output),
              harness::printable(harness::line(GetParam().on_empty)));
}

TEST_P(Environment, InputClosedIsReported) {
    const harness::outcome result = run(output::pipe, input::closed);
    EXPECT_TRUE(harness::ended_with(result, 104));
    EXPECT_TRUE(harness::is_report(result.output, 104));
}

// A regular file is what the tables use.
TEST_P(Environment, OutputToAPipe) {
    const harness::outcome result = run(output::pipe);
    EXPECT_TRUE(harness::ended_with(result, 0));
    EXPECT_EQ(harness::printable(result.output), harness::printable(result_line()));
}

TEST_P(Environment, OutputToATerminal) {
    const harness::outcome result = run(output::terminal);
    EXPECT_TRUE(harness::ended_with(result, 0));
    EXPECT_EQ(harness::printable(result.output), harness::printable(result_line()));
}

TEST_P(Environment, OutputToTheNullDevice) {
    EXPECT_TRUE(harness::ended_with(run(output::null_device), 0));
}

// A character device: the line goes out at end_line, and its failure is
// reported at the check after it (the report fails on the device too).
TEST_P(Environment, OutputToTheFullDevice) {
    EXPECT_TRUE(harness::ended_with(run(output::full_device), ENOSPC));
}

TEST_P(Environment, OutputClosed) { EXPECT_TRUE(harness::ended_with(run(output::closed), 105)); }

// Buffered until the end: the write-out at finish fails with EPIPE, which is
// a run-time error, not a silent exit 0, and not death by SIGPIPE.
TEST_P(Environment, OutputToAPipeWithoutReader) {
    EXPECT_TRUE(harness::ended_with(run(output::broken_pipe), EPIPE));
}

// The same at finish for a file that may not grow past one byte: the first
// byte lands, the rest of the line fails with EFBIG.
TEST_P(Environment, OutputOverTheFileSizeLimit) {
    const harness::outcome result = run(output::limited_file);
    EXPECT_TRUE(harness::ended_with(result, EFBIG));
    EXPECT_EQ(harness::printable(result.output), harness::printable(result_line().substr(0, 1)));
}

// The report's zero byte and CR LF reach a terminal unchanged.
TEST_P(Environment, ReportOnATerminal) {
    const harness::outcome result =
        harness::run(GetParam().path, GetParam().bad, {.out = output::terminal});
    EXPECT_TRUE(harness::ended_with(result, 106));
    EXPECT_TRUE(harness::is_report(result.output, 106));
}

// A report that cannot be written changes nothing: the status is still the
// error's number.
TEST_P(Environment, ReportThatCannotBeWrittenKeepsItsStatus) {
    for (const output out : {output::full_device, output::closed, output::broken_pipe}) {
        SCOPED_TRACE(static_cast<int>(out));
        EXPECT_TRUE(
            harness::ended_with(harness::run(GetParam().path, GetParam().bad, {.out = out}), 106));
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Environment, ::testing::ValuesIn(programs),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
