// SPDX-License-Identifier: MIT
#include "environments.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace harness::environments {

// Makes the descriptors that stand for a program's standard input or output, one case for each
// source and sink of the tables. standard_input_of and standard_output_of pick a helper and return
// the program's end first and, where the test has one, its own end second. Every descriptor is
// opened close-on-exec, and the caller owns what it gets. A failed system call goes through check
// to fail, which throws with the text of errno, so check has to follow the call it judges before
// errno can change.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// mkostemp replaces the X's in name in place and opens the file, so the returned name is the real
// one. The caller gets the open descriptor in fd and has to unlink the name.
std::string temporary_name(const char* stem, int& fd) {
    std::string name = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    check(fd != -1, "mkostemp");
    return name;
}

// pread takes its own offset, so this reads from the first byte wherever earlier writes left the
// file position, and leaves that position alone. A file of 5000 bytes gives 4096, then 904, then
// 0, which ends the loop.
std::string read_back(int fd) {
    std::string bytes;
    char chunk[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) continue;
        check(got >= 0, "pread");
        if (got == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
}

void set_nonblocking(int fd) {
    // The flags are read first because F_SETFL replaces the whole set.
    const int flags = fcntl(fd, F_GETFL);
    check(flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1, "fcntl O_NONBLOCK");
}

pipe_ends make_pipe() {
    int ends[2];
    check(pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    return {ends[0], ends[1]};
}

namespace {

int temporary_file() {
    int fd = -1;
    const std::string name = temporary_name("numio-e2e", fd);
    // Unlinked at once: nothing to clean up, whatever happens to the test.
    (void)unlink(name.c_str());
    // The descriptor alone keeps the unlinked file alive; its space is freed at the last close.
    return fd;
}

// A regular file open for one direction only: O_RDONLY or O_WRONLY.
int file_open_only_for(int access) {
    int made = -1;
    const std::string name = temporary_name("numio-e2e", made);
    // mkostemp opens for reading and writing, so a second open by name gives the single direction.
    // It has to come before the unlink, while the name still exists.
    const int fd = open(name.c_str(), access | O_CLOEXEC);
    (void)unlink(name.c_str());
    (void)close(made);
    check(fd != -1, "open a file for one direction");
    return fd;
}

// A write may take only part of the bytes: if 3 of 5 go out, the view shrinks to the last 2 and
// the loop goes on.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        check(written > 0, "write");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A connected stream socket, as an inetd-style service is given: ours to
// read, the other end the program's.
pipe_ends make_socket() {
    int ends[2];
    check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
    return {ends[0], ends[1]};
}

// A pty in raw mode, so the line discipline passes every byte unchanged
// (no LF to CR LF, no echo).
pipe_ends make_terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(master != -1, "posix_openpt");
    // The slave side cannot be opened until the master has been granted and unlocked.
    check(grantpt(master) == 0 && unlockpt(master) == 0, "grantpt/unlockpt");
    char name[128];
    check(ptsname_r(master, name, sizeof name) == 0, "ptsname_r");
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(slave != -1, "open pty slave");
    struct termios mode {};
    // cfmakeraw changes only some fields, so it starts from the terminal's present settings.
    check(tcgetattr(slave, &mode) == 0, "tcgetattr");
    cfmakeraw(&mode);
    check(tcsetattr(slave, TCSANOW, &mode) == 0, "tcsetattr");
    return {master, slave};
}

int open_device(const char* path, int access) {
    const int fd = open(path, access | O_CLOEXEC);
    check(fd != -1, "open a device");
    return fd;
}

int open_directory() {
    const int fd =
        open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(fd != -1, "open a directory");
    return fd;
}

int file_holding(std::string_view bytes) {
    const int fd = temporary_file();
    write_all(fd, bytes);
    // Writing left the position at the end; without the rewind the program would read an empty
    // input.
    check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    return fd;
}

int pipe_without_reader() {
    const pipe_ends ends = make_pipe();
    (void)close(ends.read);
    return ends.write;
}

// The child writes what we read, or reads what we write.
stream_ends read_by_us(pipe_ends ends) { return {ends.write, ends.read}; }
// For input the program holds the read end and the test the write end.
stream_ends fed_by_us(pipe_ends ends) { return {ends.read, ends.write}; }

[[noreturn]] void not_here(const char* what) {
    throw std::logic_error(std::string(what) + " is not made on this system");
}

}  // namespace

// Only a file takes its bytes here; for both kinds of pipe the caller feeds them through the
// second end, and closing that end is what ends the input.
stream_ends standard_input_of(cases::source from, std::string_view bytes) {
    using cases::source;
    switch (from) {
        case source::file: return {file_holding(bytes)};
        case source::pipe:
        case source::open_pipe: return fed_by_us(make_pipe());
        case source::null_device: return {open_device("/dev/null", O_RDONLY)};
        case source::absent: return {};
        case source::write_only: return {file_open_only_for(O_WRONLY)};
        case source::null_handle: not_here("a null handle");
        case source::terminal: not_here("typing at a terminal");
    }
    throw std::logic_error("no such source");
}

stream_ends standard_output_of(cases::sink to) {
    using cases::sink;
    switch (to) {
        case sink::file:
        case sink::limited_file: {
            const int file = temporary_file();
            // One descriptor serves as both ends, so closing either closes both. The size limit of
            // limited_file is not set here.
            return {file, file};
        }
        case sink::pipe: return read_by_us(make_pipe());
        case sink::socket: return read_by_us(make_socket());
        case sink::terminal: return read_by_us(make_terminal());
        case sink::null_device: return {open_device("/dev/null", O_WRONLY)};
        case sink::full_device: return {open_device("/dev/full", O_WRONLY)};
        case sink::absent: return {};
        case sink::pipe_without_reader: return {pipe_without_reader()};
        case sink::directory: return {open_directory()};
        case sink::read_only: return {file_open_only_for(O_RDONLY)};
        case sink::unknown_kind: not_here("a handle of unknown kind");
    }
    throw std::logic_error("no such sink");
}

// True where the output lies in a regular file, which is complete only once the program has ended.
bool read_after_exit(cases::sink to) {
    return to == cases::sink::file || to == cases::sink::limited_file;
}

}  // namespace harness::environments
