// SPDX-License-Identifier: MIT
// The program of one's own that leaves out a call (tests/misuse/misuse.cpp),
// started here as a Windows process with pipes for its standard handles:
// beside the misuse table's Wine column, which a Unix shell runs through
// wine-run.sh with a file for output, the same rules for a pipe that is
// read and one whose reader has gone. numio's end at exit writes the line
// out when the program returns from main or calls exit(); without start(),
// a report or a write first still ends with its own status.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace {

// One of this process's handles, closed at the end of its scope.
struct owned {
    HANDLE handle = nullptr;
    owned() = default;
    explicit owned(HANDLE given) : handle(given) {}
    owned(const owned&) = delete;
    owned& operator=(const owned&) = delete;
    ~owned() { close(); }
    void close() {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) (void)CloseHandle(handle);
        handle = nullptr;
    }
};

// A pipe whose write end, or read end, the child inherits.
void make_pipe(owned& read, owned& write, bool child_reads) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ASSERT_NE(CreatePipe(&read.handle, &write.handle, &inherited, 1 << 16), 0);
    ASSERT_NE(
        SetHandleInformation(child_reads ? write.handle : read.handle, HANDLE_FLAG_INHERIT, 0), 0);
}

struct outcome {
    std::string output;
    DWORD status = 0;
};

enum class sink { pipe, pipe_without_reader };

// Runs the misuse program with the argument, given input on a pipe whose
// writer has gone, its output into the sink.
outcome run(const std::wstring& argument, std::string_view input, sink to) {
    outcome result;
    owned input_read, input_write, output_read, output_write;
    make_pipe(input_read, input_write, true);
    make_pipe(output_read, output_write, false);
    DWORD written = 0;
    EXPECT_NE(WriteFile(input_write.handle, input.data(), static_cast<DWORD>(input.size()),
                        &written, nullptr),
              0);
    input_write.close();
    if (to == sink::pipe_without_reader) output_read.close();

    wchar_t self[MAX_PATH + 1];
    const DWORD size = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    EXPECT_TRUE(size != 0 && size <= MAX_PATH);
    std::wstring path(self, size);
    path.erase(path.find_last_of(L"\\/") + 1);
    for (const char c : std::string_view(NUMIO_MISUSE))
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    std::wstring command = L"\"" + path + L"\"";
    if (!argument.empty()) command += L" " + argument;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read.handle;
    startup.hStdOutput = output_write.handle;
    startup.hStdError = output_write.handle;  // nothing may arrive there either
    PROCESS_INFORMATION started{};
    if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                       nullptr, nullptr, &startup, &started) == 0) {
        ADD_FAILURE() << "CreateProcess failed with " << GetLastError();
        return result;
    }
    const owned process(started.hProcess);
    const owned thread(started.hThread);
    // The child holds the only write end now: reading ends when it does.
    output_write.close();
    if (to == sink::pipe) {
        char block[256];
        DWORD got = 0;
        while (ReadFile(output_read.handle, block, sizeof block, &got, nullptr) != 0 && got != 0)
            result.output.append(block, got);
    }
    // Only a hang is stopped here; the read above has seen the end.
    EXPECT_EQ(WaitForSingleObject(process.handle, 30000), WAIT_OBJECT_0);
    EXPECT_NE(GetExitCodeProcess(process.handle, &result.status), 0);
    return result;
}

struct misuse_row {
    const char* name;
    const wchar_t* argument;  // the call left out, as misuse.cpp takes it
    sink to;
    DWORD status;
    const char* output;  // what a read pipe holds; a report by its start
};

void PrintTo(const misuse_row& row, std::ostream* out) { *out << row.name; }

// ERROR_NO_DATA (232): the reader has gone.
const misuse_row misuse_rows[] = {
    {"Nothing", L"", sink::pipe, 0, "4\r\n"},
    {"Finish", L"finish", sink::pipe, 0, "4\r\n"},
    {"FinishByExit", L"finish-exit", sink::pipe, 7, "4\r\n"},
    {"FinishWithoutReader", L"finish", sink::pipe_without_reader, 232, ""},
    {"ReportWithoutStart", L"start-report", sink::pipe, 3, "Runtime error   3 at 00005EED"},
    {"ReportWithoutStartOrReader", L"start-report", sink::pipe_without_reader, 3, ""},
    {"CheckWithoutStart", L"start-check", sink::pipe, 3, "Runtime error   3 at "},
    {"WriteWithoutStart", L"start-write", sink::pipe, 0, "4\r\n"},
    {"WriteWithoutStartOrReader", L"start-write", sink::pipe_without_reader, 232, ""},
};

class misuse : public ::testing::TestWithParam<misuse_row> {};

TEST_P(misuse, EndsWithItsStatusAndOutput) {
    const misuse_row& row = GetParam();
    const outcome got = run(row.argument, "4\n", row.to);
    EXPECT_EQ(got.status, row.status);
    const std::string_view expected = row.output;
    if (expected.starts_with("Runtime error")) {
        // The report: its 30 bytes and CR LF.
        EXPECT_EQ(got.output.size(), 32U) << got.output;
        EXPECT_TRUE(got.output.starts_with(expected)) << got.output;
    } else {
        EXPECT_EQ(got.output, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(LeftOut, misuse, ::testing::ValuesIn(misuse_rows));

}  // namespace
