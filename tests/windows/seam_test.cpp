// SPDX-License-Identifier: MIT
// The Windows seam itself, in this process, with its standard handles made
// each thing in turn by SetStdHandle: nothing scripted. A child process
// cannot be given INVALID_HANDLE_VALUE or a handle that is not a file under
// Wine, which gives it a null handle instead; this process can, so the
// mapping of both is held here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "numio/os.h"
#include "tests/output_kind_name.h"

extern "C" const IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier)

namespace {

using numio::os::output_kind;

// Puts this process's standard handles back after each test, and closes
// what a test opened.
class seam : public ::testing::Test {
  protected:
    void TearDown() override {
        (void)SetStdHandle(STD_INPUT_HANDLE, saved_input_);
        (void)SetStdHandle(STD_OUTPUT_HANDLE, saved_output_);
        for (const HANDLE opened : opened_)
            (void)CloseHandle(opened);
    }

    HANDLE keep(HANDLE opened) {
        EXPECT_NE(opened, INVALID_HANDLE_VALUE);
        EXPECT_NE(opened, nullptr);
        opened_.push_back(opened);
        return opened;
    }

    HANDLE file(DWORD access) {
        wchar_t directory[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        EXPECT_NE(GetTempPathW(MAX_PATH + 1, directory), 0U);
        EXPECT_NE(GetTempFileNameW(directory, L"nio", 0, name), 0U);
        return keep(CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                nullptr));
    }

    HANDLE device(const wchar_t* name, DWORD access) {
        return keep(CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    }

    // The reading and the writing end of a pipe.
    std::pair<HANDLE, HANDLE> pipe() {
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        EXPECT_NE(CreatePipe(&read, &write, nullptr, 0), 0);
        return {keep(read), keep(write)};
    }

    // Closes a handle that keep() took, before the test ends.
    void close(HANDLE opened) {
        std::erase(opened_, opened);
        EXPECT_NE(CloseHandle(opened), 0);
    }

  private:
    HANDLE saved_input_ = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE saved_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    std::vector<HANDLE> opened_;
};

TEST_F(seam, StandardOutputKinds) {
    const struct {
        const char* name;
        HANDLE output;
        output_kind expected;
    } rows[] = {
        {"NUL", device(L"NUL", GENERIC_WRITE), output_kind::character_device},
        {"disk file", file(GENERIC_WRITE), output_kind::other},
        {"pipe", pipe().second, output_kind::other},
        {"null handle", nullptr, output_kind::absent},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, output_kind::absent},
        {"event", keep(CreateEventW(nullptr, TRUE, FALSE, nullptr)), output_kind::unknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(SetStdHandle(STD_OUTPUT_HANDLE, row.output), 0);
        EXPECT_EQ(name_of(numio::os::standard_output_kind()), name_of(row.expected));
    }
}

TEST_F(seam, AHandleOfUnknownKindIsReleased) {
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(SetStdHandle(STD_OUTPUT_HANDLE, event), 0);
    numio::os::release_standard_output();
    DWORD flags = 0;
    EXPECT_EQ(GetHandleInformation(event, &flags), 0) << "the handle is still open";
}

TEST_F(seam, StandardInputCanBeHadUnlessTheSystemHasNoHandle) {
    ASSERT_NE(SetStdHandle(STD_INPUT_HANDLE, INVALID_HANDLE_VALUE), 0);
    EXPECT_FALSE(numio::os::standard_input_available());
    // The empty handle: had, and its first request fails.
    ASSERT_NE(SetStdHandle(STD_INPUT_HANDLE, nullptr), 0);
    EXPECT_TRUE(numio::os::standard_input_available());
    ASSERT_NE(SetStdHandle(STD_INPUT_HANDLE, pipe().first), 0);
    EXPECT_TRUE(numio::os::standard_input_available());
}

struct transfer_row {
    std::size_t count;
    int error;
};

transfer_row read_some() {
    unsigned char block[128];
    const numio::os::transfer got = numio::os::read_input(block, sizeof block);
    return {got.count, got.error};
}

TEST_F(seam, APipeWhoseWriterHasGoneEndsTheDataWithoutAnError) {
    const auto [read, write] = pipe();
    DWORD written = 0;
    ASSERT_NE(WriteFile(write, "12", 2, &written, nullptr), 0);
    close(write);
    ASSERT_NE(SetStdHandle(STD_INPUT_HANDLE, read), 0);
    const transfer_row first = read_some();
    EXPECT_EQ(first.count, 2U);
    EXPECT_EQ(first.error, 0);
    const transfer_row second = read_some();
    EXPECT_EQ(second.count, 0U);
    EXPECT_EQ(second.error, 0);
}

TEST_F(seam, AFailedReadGivesTheSystemsCode) {
    const struct {
        const char* name;
        HANDLE input;
        int error;
    } rows[] = {
        {"null handle", nullptr, ERROR_INVALID_HANDLE},
        {"file open only for writing", file(GENERIC_WRITE), ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(SetStdHandle(STD_INPUT_HANDLE, row.input), 0);
        const transfer_row got = read_some();
        EXPECT_EQ(got.count, 0U);
        EXPECT_EQ(got.error, row.error);
    }
}

TEST_F(seam, AWriteGoesOutWhole) {
    const HANDLE output = file(GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(SetStdHandle(STD_OUTPUT_HANDLE, output), 0);
    const std::string bytes(300, 'x');
    EXPECT_EQ(
        numio::os::write_output(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
        0);
    LARGE_INTEGER size{};
    ASSERT_NE(GetFileSizeEx(output, &size), 0);
    EXPECT_EQ(size.QuadPart, 300);
}

TEST_F(seam, AFailedWriteGivesTheSystemsCode) {
    const auto [read, write] = pipe();
    close(read);
    struct row {
        const char* name;
        HANDLE output;
        int error;
    };
    std::vector<row> rows = {
        {"pipe whose reader has gone", write, ERROR_NO_DATA},
        {"null handle", nullptr, ERROR_INVALID_HANDLE},
    };
    // Wine passes the host's /dev/full through; Windows has no such device.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
        rows.push_back(
            {"Wine's /dev/full", device(L"Z:\\dev\\full", GENERIC_WRITE), ERROR_DISK_FULL});
    }
    static constexpr unsigned char line[] = {'6', '\r', '\n'};
    for (const row& tested : rows) {
        SCOPED_TRACE(tested.name);
        ASSERT_NE(SetStdHandle(STD_OUTPUT_HANDLE, tested.output), 0);
        EXPECT_EQ(numio::os::write_output(line, sizeof line), tested.error);
    }
}

// Offsets from this image's base: the same wherever the loader put it.
TEST_F(seam, CodeAddressesAreOffsetsIntoTheImage) {
    const auto* base = reinterpret_cast<const unsigned char*>(&__ImageBase);
    EXPECT_EQ(base, reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr)));
    // An address inside the image, made from the base's number: the linker's
    // symbol for the base is only as large as the header that starts there.
    const auto* inside =
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + 0x1234);
    EXPECT_EQ(numio::os::code_address(inside), 0x1234U);
    // The base itself would be 0, which means "no error".
    EXPECT_EQ(numio::os::code_address(base), 1U);
}

}  // namespace
