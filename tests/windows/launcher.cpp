// SPDX-License-Identifier: MIT
#include "launcher.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <utility>

namespace launcher {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + " failed with " + std::to_string(GetLastError()));
}

// Owns one handle of this process; none of them is inheritable, so a child
// gets exactly the duplicates made for it and nothing else: a pipe end that
// it inherited by accident would keep that pipe alive.
class handle {
  public:
    handle() = default;
    explicit handle(HANDLE owned) : owned_(owned) {}
    ~handle() { reset(); }
    handle(handle&& other) noexcept : owned_(std::exchange(other.owned_, nullptr)) {}
    handle& operator=(handle&& other) noexcept {
        if (this != &other) {
            reset();
            owned_ = std::exchange(other.owned_, nullptr);
        }
        return *this;
    }
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;

    HANDLE get() const { return owned_; }
    void reset() {
        if (owned_ != nullptr && owned_ != INVALID_HANDLE_VALUE) (void)CloseHandle(owned_);
        owned_ = nullptr;
    }

  private:
    HANDLE owned_ = nullptr;
};

struct pipe_ends {
    handle read;
    handle write;
};

pipe_ends make_pipe() {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (CreatePipe(&read, &write, nullptr, 1 << 16) == 0) fail("CreatePipe");
    return {handle(read), handle(write)};
}

// Deleted by the system once the last handle to it, the child's included,
// is closed: nothing is left behind, whatever happens to the test.
handle temporary_file() {
    wchar_t directory[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, directory) == 0) fail("GetTempPath");
    if (GetTempFileNameW(directory, L"nio", 0, name) == 0) fail("GetTempFileName");
    const HANDLE file = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("CreateFile of a temporary file");
    return handle(file);
}

handle open_existing(const wchar_t* name, DWORD access) {
    const HANDLE file = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("CreateFile of a device");
    return handle(file);
}

void write_all(HANDLE to, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
            written == 0) {
            fail("WriteFile");
        }
        bytes.remove_prefix(written);
    }
}

// Everything up to the end of a file or of a pipe whose writers have gone.
std::string read_all(HANDLE from) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (ReadFile(from, chunk, sizeof chunk, &got, nullptr) == 0) {
            if (GetLastError() == ERROR_BROKEN_PIPE) return bytes;
            fail("ReadFile");
        }
        if (got == 0) return bytes;
        bytes.append(chunk, got);
    }
}

void rewind(HANDLE file) {
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        fail("SetFilePointer");
    }
}

// The child's copy of one of ours; the null handle and INVALID_HANDLE_VALUE
// go over as they are.
handle inheritable(HANDLE ours) {
    if (ours == nullptr || ours == INVALID_HANDLE_VALUE) return handle(ours);
    HANDLE copy = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS) == 0) {
        fail("DuplicateHandle");
    }
    return handle(copy);
}

std::wstring widened(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         wide.data(), static_cast<int>(wide.size()));
    if (size <= 0 && !text.empty()) fail("MultiByteToWideChar");
    wide.resize(static_cast<std::size_t>(size));
    return wide;
}

// The build places each program at a fixed path relative to this test's
// executable; taking them from there keeps host paths out of a Windows
// process.
std::wstring program_path(cases::program tested) {
    const char* relative = nullptr;
    switch (tested) {
        case cases::program::digitsum:
            relative = NUMIO_DIGITSUM;
            break;
        case cases::program::listmax:
            relative = NUMIO_LISTMAX;
            break;
        case cases::program::max3:
            relative = NUMIO_MAX3;
            break;
    }
    wchar_t self[MAX_PATH + 1];
    const DWORD size = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    if (size == 0 || size > MAX_PATH) fail("GetModuleFileName");
    std::wstring path(self, size);
    path.erase(path.find_last_of(L"\\/") + 1);
    for (wchar_t c : widened(relative))
        path += c == L'/' ? L'\\' : c;
    return path;
}

}  // namespace

bool input_for(cases::source from, input& in) {
    switch (from) {
        case cases::source::file:
            in = input::file;
            return true;
        case cases::source::pipe:
            in = input::pipe;
            return true;
        case cases::source::null_device:
            in = input::null_device;
            return true;
        case cases::source::absent:
            in = input::null_handle;
            return true;
        default:
            return false;
    }
}

bool output_for(cases::sink to, output& out) {
    switch (to) {
        case cases::sink::file:
            out = output::file;
            return true;
        case cases::sink::pipe:
            out = output::pipe;
            return true;
        case cases::sink::null_device:
            out = output::null_device;
            return true;
        case cases::sink::absent:
            out = output::null_handle;
            return true;
        case cases::sink::pipe_without_reader:
            out = output::pipe_without_reader;
            return true;
        default:
            return false;
    }
}

outcome run(cases::program tested, std::string_view bytes, input in, output out,
            std::chrono::milliseconds time_limit) {
    // What the child's handles are made from: ours, or a value as it is.
    handle input_end;
    HANDLE given_input = nullptr;
    switch (in) {
        case input::file:
            input_end = temporary_file();
            write_all(input_end.get(), bytes);
            rewind(input_end.get());
            break;
        case input::pipe: {
            // Fed whole (every case fits in the pipe's 64 KiB) and its writer
            // closed before the start, so that after the bytes ReadFile fails
            // with ERROR_BROKEN_PIPE.
            pipe_ends ends = make_pipe();
            write_all(ends.write.get(), bytes);
            input_end = std::move(ends.read);
            break;
        }
        case input::null_device:
            input_end = open_existing(L"NUL", GENERIC_READ);
            break;
        case input::null_handle:
            break;
        case input::invalid_handle:
            given_input = INVALID_HANDLE_VALUE;
            break;
    }
    if (input_end.get() != nullptr) given_input = input_end.get();

    handle output_end;
    handle output_file;
    handle output_pipe;  // our end: the reader
    switch (out) {
        case output::file:
            output_file = temporary_file();
            break;
        case output::pipe: {
            pipe_ends ends = make_pipe();
            output_pipe = std::move(ends.read);
            output_end = std::move(ends.write);
            break;
        }
        case output::null_device:
            output_end = open_existing(L"NUL", GENERIC_WRITE);
            break;
        case output::null_handle:
            break;
        case output::pipe_without_reader:
            output_end = make_pipe().write;
            break;
        case output::event: {
            const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            if (event == nullptr) fail("CreateEvent");
            output_end = handle(event);
            break;
        }
        case output::wine_full_device:
            output_end = open_existing(L"Z:\\dev\\full", GENERIC_WRITE);
            break;
    }

    pipe_ends error_pipe = make_pipe();
    handle process;
    {
        const handle child_input = inheritable(given_input);
        const handle child_output =
            inheritable(out == output::file ? output_file.get() : output_end.get());
        const handle child_error = inheritable(error_pipe.write.get());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = child_input.get();
        startup.hStdOutput = child_output.get();
        startup.hStdError = child_error.get();
        const std::wstring path = program_path(tested);
        std::wstring command = L"\"" + path + L"\"";
        PROCESS_INFORMATION started{};
        // No console: the child has exactly the handles given, and no
        // console handle can stand in for a null one. A child that Wine
        // fails to start (ERROR_INTERNAL_ERROR) has said why on this
        // process's own standard error, where the wrapper that runs the
        // tests under Wine sees it.
        if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                           nullptr, nullptr, &startup, &started) == 0) {
            fail("CreateProcess");
        }
        process = handle(started.hProcess);
        (void)CloseHandle(started.hThread);
    }
    // The child holds the only write ends now, so reading them ends when
    // it does.
    output_end.reset();
    error_pipe.write.reset();

    outcome result;
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(time_limit.count())) !=
        WAIT_OBJECT_0) {
        result.timed_out = true;
        (void)TerminateProcess(process.get(), 255);
        (void)WaitForSingleObject(process.get(), INFINITE);
    }
    DWORD status = 0;
    if (GetExitCodeProcess(process.get(), &status) == 0) fail("GetExitCodeProcess");
    result.status = status;

    if (out == output::file) {
        rewind(output_file.get());
        result.output = read_all(output_file.get());
    } else if (out == output::pipe) {
        result.output = read_all(output_pipe.get());
    }
    result.error = read_all(error_pipe.read.get());
    return result;
}

bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string line(std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    return bytes;
}

}  // namespace launcher
