// SPDX-License-Identifier: MIT
// The Windows runner: starts a program as a Windows process whose standard
// handles are the ones a case asks for (CreateProcess with
// STARTF_USESTDHANDLES), waits for it under a time limit, and collects its
// output bytes and exit status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "program_paths.h"
#include "runner.h"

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

// A temporary file open for one direction only: GENERIC_READ or
// GENERIC_WRITE, and the right to delete it on close.
handle file_open_only_for(DWORD access) {
    handle file = temporary_file();
    wchar_t name[MAX_PATH + 1];
    if (GetFinalPathNameByHandleW(file.get(), name, MAX_PATH + 1, 0) == 0) {
        fail("GetFinalPathNameByHandle");
    }
    const HANDLE one_way =
        CreateFileW(name, access | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (one_way == INVALID_HANDLE_VALUE) fail("CreateFile of a file for one direction");
    return handle(one_way);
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

// A copy of one of our handles: for the child, inheritable, or for us.
handle copy_of(HANDLE ours, BOOL inheritable) {
    HANDLE copy = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, inheritable,
                        DUPLICATE_SAME_ACCESS) == 0) {
        fail("DuplicateHandle");
    }
    return handle(copy);
}

// The child's copy of one of ours; the null handle and INVALID_HANDLE_VALUE
// go over as they are.
handle for_child(HANDLE ours) {
    if (ours == nullptr || ours == INVALID_HANDLE_VALUE) return handle(ours);
    return copy_of(ours, TRUE);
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
    static_assert(std::size(program_paths) == cases::program_names.size());
    const char* relative = program_paths[static_cast<std::size_t>(tested)];
    wchar_t self[MAX_PATH + 1];
    const DWORD size = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    if (size == 0 || size > MAX_PATH) fail("GetModuleFileName");
    std::wstring path(self, size);
    path.erase(path.find_last_of(L"\\/") + 1);
    for (wchar_t c : widened(relative))
        path += c == L'/' ? L'\\' : c;
    return path;
}

handle file_holding(std::string_view bytes) {
    handle file = temporary_file();
    write_all(file.get(), bytes);
    rewind(file.get());
    return file;
}

// Fed whole (every case fits in the pipe's 64 KiB) and its writer closed
// before the start, so that after the bytes ReadFile fails with
// ERROR_BROKEN_PIPE.
handle pipe_holding(std::string_view bytes) {
    pipe_ends ends = make_pipe();
    write_all(ends.write.get(), bytes);
    return std::move(ends.read);
}

// A handle that is no file: GetFileType gives FILE_TYPE_UNKNOWN.
handle event() {
    const HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (made == nullptr) fail("CreateEvent");
    return handle(made);
}

// Starts the program with copies of these as its standard handles.
handle start(cases::program tested, HANDLE input, HANDLE output, HANDLE error) {
    const handle child_input = for_child(input);
    const handle child_output = for_child(output);
    const handle child_error = for_child(error);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input.get();
    startup.hStdOutput = child_output.get();
    startup.hStdError = child_error.get();
    const std::wstring path = program_path(tested);
    std::wstring command = L"\"" + path + L"\"";
    PROCESS_INFORMATION started{};
    // No console: the child has exactly the handles given, and no console
    // handle can stand in for a null one. A child that Wine fails to start
    // (ERROR_INTERNAL_ERROR) has said why on this process's own standard
    // error, where the wrapper that runs the tests under Wine sees it.
    if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                       nullptr, nullptr, &startup, &started) == 0) {
        fail("CreateProcess");
    }
    (void)CloseHandle(started.hThread);
    return handle(started.hProcess);
}

// Whether this process runs under Wine rather than Windows.
bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

[[noreturn]] void not_here(const char* what) {
    throw std::logic_error(std::string(what) + " is not made on Windows");
}

// The handle that the child gets as standard input: a copy of ours, or the
// null handle or INVALID_HANDLE_VALUE as they are.
handle standard_input_of(cases::source from, std::string_view bytes) {
    using cases::source;
    switch (from) {
        case source::file: return file_holding(bytes);
        case source::pipe: return pipe_holding(bytes);
        case source::null_device: return open_existing(L"NUL", GENERIC_READ);
        case source::absent: return handle(INVALID_HANDLE_VALUE);
        case source::null_handle: return handle();
        case source::write_only: return file_open_only_for(GENERIC_WRITE);
        case source::open_pipe: not_here("a pipe kept open");
        case source::terminal: not_here("typing at a console");
    }
    throw std::logic_error("no such source");
}

// Standard output: the handle the child gets a copy of, and ours, which
// reads what arrived after the exit (none where nothing can be read).
struct output_ends {
    handle given;
    handle kept;
};

output_ends standard_output_of(cases::sink to) {
    using cases::sink;
    switch (to) {
        case sink::file: {
            handle file = temporary_file();
            // A second handle to it, closed after the start: the file stays.
            handle copy = copy_of(file.get(), FALSE);
            return {std::move(copy), std::move(file)};
        }
        case sink::pipe: {
            pipe_ends ends = make_pipe();
            return {std::move(ends.write), std::move(ends.read)};
        }
        case sink::null_device: return {open_existing(L"NUL", GENERIC_WRITE), {}};
        case sink::full_device: return {open_existing(L"Z:\\dev\\full", GENERIC_WRITE), {}};
        case sink::absent: return {};
        case sink::pipe_without_reader: return {make_pipe().write, {}};
        case sink::unknown_kind: return {event(), {}};
        case sink::read_only: return {file_open_only_for(GENERIC_READ), {}};
        case sink::terminal: not_here("a terminal");
        case sink::limited_file: not_here("a file-size limit");
        case sink::socket: not_here("a stream socket");
        case sink::directory: not_here("a directory as standard output");
    }
    throw std::logic_error("no such sink");
}

}  // namespace

namespace runner {

// Generous: it only stops a hang, and a start under Wine with tests side by
// side can take a while.
constinit const std::chrono::milliseconds hang_limit = std::chrono::seconds(30);

outcome run(cases::program tested, std::string_view bytes, cases::source from, cases::sink to,
            std::chrono::milliseconds time_limit) {
    const handle input = standard_input_of(from, bytes);
    output_ends output = standard_output_of(to);
    pipe_ends error_pipe = make_pipe();
    const handle process = start(tested, input.get(), output.given.get(), error_pipe.write.get());
    // The child holds the only write ends now, so reading them ends when
    // it does.
    output.given.reset();
    error_pipe.write.reset();

    outcome result;
    result.exited = true;
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(time_limit.count())) !=
        WAIT_OBJECT_0) {
        result.timed_out = true;
        (void)TerminateProcess(process.get(), 255);
        (void)WaitForSingleObject(process.get(), INFINITE);
    }
    DWORD status = 0;
    if (GetExitCodeProcess(process.get(), &status) == 0) fail("GetExitCodeProcess");
    result.status = static_cast<int>(status);
    if (output.kept.get() != nullptr) {
        if (to == cases::sink::file) rewind(output.kept.get());
        result.output = read_all(output.kept.get());
    }
    result.error = read_all(error_pipe.read.get());
    return result;
}

int status_here(const cases::status_by_system& status) { return status.windows; }

std::string reason_left_out(cases::source from, cases::sink to) {
    if (from == cases::source::open_pipe)
        return "this launcher feeds a pipe whole before the start";
    if (under_wine()) {
        if (from == cases::source::absent) {
            return "Wine gives a child started with INVALID_HANDLE_VALUE a null handle instead "
                   "(status 6); tests/windows/seam_test.cpp holds the mapping to 104 in its own "
                   "process, the unit tests what follows";
        }
    } else if (to == cases::sink::full_device) {
        return "Windows has no device that is always full";
    }
    return "";
}

}  // namespace runner
