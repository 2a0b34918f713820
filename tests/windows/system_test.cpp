// SPDX-License-Identifier: MIT
// What Windows itself does, which the rows of the environment table
// (tests/programs/cases.h) rely on.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

struct pipe_ends {
    HANDLE read;
    HANDLE write;
};

pipe_ends make_pipe() {
    pipe_ends ends{};
    EXPECT_NE(CreatePipe(&ends.read, &ends.write, nullptr, 0), 0);
    return ends;
}

// So InputFromAPipeThatEndsBeforeTheLastRead meets the broken-pipe rule,
// not a plain end of data.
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

}  // namespace
