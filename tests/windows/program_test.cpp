// SPDX-License-Identifier: MIT
// The three programs as Windows processes: the shared table of cases, the
// environments that Windows has, and the report address. Under Wine, which
// stands in for Windows here, a few environments cannot be made; each says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "cases.h"
#include "launcher.h"
#include "report_check.h"

namespace cases {

void PrintTo(const row& tested, std::ostream* stream) {
    *stream << name_of(tested.tested) << " " << tested.name;
}

}  // namespace cases

namespace {

using launcher::input;
using launcher::output;

std::string printable(const std::string& bytes) { return ::testing::PrintToString(bytes); }

// ---- the shared rows: input from a file, output to a file ------------------

class Row : public ::testing::TestWithParam<cases::row> {};

TEST_P(Row, WritesTheLineAndStatus) {
    const cases::row& row = GetParam();
    const launcher::outcome result = launcher::run(row.tested, row.input);
    EXPECT_TRUE(launcher::ended_with(result, static_cast<unsigned long>(row.status)));
    if (row.status == 0) {
        EXPECT_EQ(printable(result.output), printable(launcher::line(row.result)));
    } else {
        EXPECT_TRUE(report_check::is_report(result.output, row.status));
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Row, ::testing::ValuesIn(cases::rows),
                         [](const auto& case_info) {
                             return std::string(cases::name_of(case_info.param.tested)) + "_" +
                                    case_info.param.name;
                         });

// ---- environments ----------------------------------------------------------

// One environment for one program.
struct setting {
    std::string name;
    cases::program_inputs program;
    input in;
    output out;
    bool bad_input;
    cases::arrival what;
    int status;
};

void PrintTo(const setting& tested, std::ostream* stream) { *stream << tested.name; }

void expect_setting(const setting& tested) {
    const std::string& bytes = tested.bad_input ? tested.program.bad : tested.program.valid;
    const launcher::outcome result =
        launcher::run(tested.program.tested, bytes, tested.in, tested.out);
    EXPECT_TRUE(launcher::ended_with(result, static_cast<unsigned long>(tested.status)));
    switch (tested.what) {
        case cases::arrival::result_line:
            EXPECT_EQ(printable(result.output), printable(launcher::line(tested.program.result)));
            break;
        case cases::arrival::empty_result:
            EXPECT_EQ(printable(result.output), printable(launcher::line(tested.program.on_empty)));
            break;
        case cases::arrival::report:
            EXPECT_TRUE(report_check::is_report(result.output, tested.status));
            break;
        case cases::arrival::first_byte:
            EXPECT_EQ(printable(result.output),
                      printable(launcher::line(tested.program.result).substr(0, 1)));
            break;
        case cases::arrival::nothing:
            EXPECT_EQ(printable(result.output), printable(""));
            break;
    }
}

// The shared environment table's rows that Windows has, for every program.
std::vector<setting> shared_settings() {
    std::vector<setting> settings;
    for (const cases::environment_row& row : cases::environments) {
        input in{};
        output out{};
        if (row.status.windows == cases::not_on_this_system || !launcher::input_for(row.in, in) ||
            !launcher::output_for(row.out, out)) {
            continue;
        }
        for (const cases::program_inputs& program : cases::inputs) {
            settings.push_back({row.name + "_" + cases::name_of(program.tested), program, in, out,
                                row.bad_input, row.what, row.status.windows});
        }
    }
    return settings;
}

class Environment : public ::testing::TestWithParam<setting> {};

TEST_P(Environment, WritesWhatArrivesAndStatus) { expect_setting(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, Environment, ::testing::ValuesIn(shared_settings()),
                         [](const auto& case_info) { return case_info.param.name; });

// Environments that only Windows has, which the shared table does not name.
enum class runs_on { windows_only, wine_only, both };

struct windows_environment {
    const char* name;
    input in;
    output out;
    bool bad_input;
    cases::arrival what;
    int status;
    runs_on where;
    const char* why;  // why it does not run everywhere, or what Wine makes of it
};

const windows_environment windows_environments[] = {
    // The system has no standard input handle to give.
    {"InputInvalidHandle", input::invalid_handle, output::pipe, false, cases::arrival::report, 104,
     runs_on::windows_only,
     "Wine gives a child started with INVALID_HANDLE_VALUE a null handle instead (status 6); "
     "the seam test holds the mapping to 104 in its own process, the unit tests what follows"},
    // GetFileType gives FILE_TYPE_UNKNOWN: the handle is released, 105.
    {"OutputOfUnknownKind", input::file, output::event, false, cases::arrival::nothing, 105,
     runs_on::both,
     "Wine gives a child started with an event as standard output a null handle instead, which "
     "is absent, 105 as well; the seam test holds FILE_TYPE_UNKNOWN and the release in its own "
     "process"},
    // The host's /dev/full, a character device whose every write fails with
    // ERROR_DISK_FULL: the line fails at end_line, the check after it
    // reports 112, and the report fails too.
    {"OutputToAFullDisk", input::file, output::wine_full_device, false, cases::arrival::nothing,
     112, runs_on::wine_only, "Windows has no device that is always full"},
};

bool runs_here(const windows_environment& row) {
    return row.where == runs_on::both ||
           (row.where == runs_on::wine_only) == launcher::under_wine();
}

std::vector<setting> windows_settings() {
    std::vector<setting> settings;
    for (const windows_environment& row : windows_environments) {
        if (!runs_here(row)) continue;
        for (const cases::program_inputs& program : cases::inputs) {
            settings.push_back({std::string(row.name) + "_" + cases::name_of(program.tested),
                                program, row.in, row.out, row.bad_input, row.what, row.status});
        }
    }
    return settings;
}

class WindowsEnvironment : public ::testing::TestWithParam<setting> {};

TEST_P(WindowsEnvironment, WritesWhatArrivesAndStatus) { expect_setting(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, WindowsEnvironment, ::testing::ValuesIn(windows_settings()),
                         [](const auto& case_info) { return case_info.param.name; });

// The rows left out here, and why: the test list shows them.
TEST(WindowsEnvironment, LeftOutHere) {
    std::string left_out;
    for (const windows_environment& row : windows_environments) {
        if (!runs_here(row)) left_out += std::string(row.name) + ": " + row.why + "\n";
    }
    if (!left_out.empty()) GTEST_SKIP() << left_out;
}

// ---- a pipe whose writer has gone before the last read ----------------------

// The environments above feed a pipe only bytes that end where the program
// needs no further read. Here the program reads again once the bytes have
// run out: ReadFile fails with ERROR_BROKEN_PIPE, which ends the data as
// the end of a file does, so the values not there count 0 and the result
// line goes out with status 0.
struct ended_pipe_row {
    const char* name;
    cases::program tested;
    const char* bytes;
    const char* result;
};

void PrintTo(const ended_pipe_row& row, std::ostream* stream) { *stream << row.name; }

const ended_pipe_row ended_pipe_rows[] = {
    {"Max3GivenTwoValues", cases::program::max3, "-5 -7", "0"},
    {"ListmaxGivenOneValueOfTwo", cases::program::listmax, "2\r\n-4", "0"},
    {"DigitsumGivenATokenThatEndsTheData", cases::program::digitsum, "123", "6"},
};

class EndedPipe : public ::testing::TestWithParam<ended_pipe_row> {};

TEST_P(EndedPipe, EndsTheDataWithoutAnError) {
    const ended_pipe_row& row = GetParam();
    const launcher::outcome result = launcher::run(row.tested, row.bytes, input::pipe);
    EXPECT_TRUE(launcher::ended_with(result, 0UL));
    EXPECT_EQ(printable(result.output), printable(launcher::line(row.result)));
}

INSTANTIATE_TEST_SUITE_P(Programs, EndedPipe, ::testing::ValuesIn(ended_pipe_rows),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- what the system does, which the environments above rely on ------------

struct pipe_ends {
    HANDLE read;
    HANDLE write;
};

pipe_ends make_pipe() {
    pipe_ends ends{};
    EXPECT_NE(CreatePipe(&ends.read, &ends.write, nullptr, 0), 0);
    return ends;
}

// So InputFromAPipe meets the broken-pipe rule, not a plain end of data.
TEST(System, ReadingAPipeWhoseWriterHasGoneFailsWith109) {
    const pipe_ends ends = make_pipe();
    DWORD count = 0;
    ASSERT_NE(WriteFile(ends.write, "12", 2, &count, nullptr), 0);
    ASSERT_NE(CloseHandle(ends.write), 0);
    char bytes[8];
    EXPECT_NE(ReadFile(ends.read, bytes, sizeof bytes, &count, nullptr), 0);
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(ReadFile(ends.read, bytes, sizeof bytes, &count, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    (void)CloseHandle(ends.read);
}

// So OutputToAPipeWithoutReader meets the code the table expects.
TEST(System, WritingAPipeWhoseReaderHasGoneFailsWith232) {
    const pipe_ends ends = make_pipe();
    ASSERT_NE(CloseHandle(ends.read), 0);
    DWORD count = 0;
    EXPECT_EQ(WriteFile(ends.write, "1", 1, &count, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
    (void)CloseHandle(ends.write);
}

// So OutputToTheNullDevice is a character device, whose lines go out at
// end_line.
TEST(System, TheNullDeviceIsACharacterDevice) {
    const HANDLE device = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_CHAR));
    (void)CloseHandle(device);
}

// ---- the report address ----------------------------------------------------

std::string report_of(cases::program tested, const std::string& bytes, int number) {
    const launcher::outcome result = launcher::run(tested, bytes);
    EXPECT_TRUE(launcher::ended_with(result, static_cast<unsigned long>(number)));
    EXPECT_TRUE(report_check::is_report(result.output, number));
    return result.output;
}

struct bad_input {
    cases::program tested;
    std::string bytes;
};

const bad_input bad_inputs[] = {
    {cases::program::digitsum, "abc"},
    {cases::program::listmax, "2\n1 x\n"},
    {cases::program::max3, "1 2 x"},
};

TEST(ReportAddress, SameOnEveryRun) {
    for (const bad_input& bad : bad_inputs) {
        SCOPED_TRACE(bad.bytes);
        const std::string first = report_of(bad.tested, bad.bytes, 106);
        EXPECT_EQ(printable(report_of(bad.tested, bad.bytes, 106)), printable(first));
    }
}

// An offset from the image base, not an address of where it was loaded:
// every program's image is far smaller than its base.
TEST(ReportAddress, IsAnOffsetIntoTheImage) {
    constexpr std::uint32_t largest_offset = 1U << 24;
    for (const bad_input& bad : bad_inputs) {
        SCOPED_TRACE(bad.bytes);
        EXPECT_LT(report_check::address_of(report_of(bad.tested, bad.bytes, 106)), largest_offset);
    }
}

// Every value passes through one check, whose address differs from that of
// the count check.
TEST(ReportAddress, ListmaxValueCheckIsOneCheck) {
    const std::uint32_t count =
        report_check::address_of(report_of(cases::program::listmax, "abc\n1 2 3\n", 106));
    const std::uint32_t first_value =
        report_check::address_of(report_of(cases::program::listmax, "3\nx 2 3\n", 106));
    const std::uint32_t last_value =
        report_check::address_of(report_of(cases::program::listmax, "3\n1 2 x\n", 106));
    EXPECT_EQ(first_value, last_value);
    EXPECT_NE(count, first_value);
}

}  // namespace
