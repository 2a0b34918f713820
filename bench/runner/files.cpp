// SPDX-License-Identifier: MIT
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Wraps the system's file calls so that a failed open, stat or pipe ends the runner through fail,
// and callers get usable results without checking. fail prints errno, so it must be called before
// anything else can change it. Descriptors travel by move, with one owner each.
void fail(const std::string& what) {
    std::fprintf(stderr, "bench_runner: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

std::string read_file(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail(path);
    char chunk[4096];
    std::size_t got = 0;
    // Reading until nothing comes, rather than asking for the size first, also suits /proc files,
    // whose reported size is 0.
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) != 0)
        bytes.append(chunk, got);
    std::fclose(f);
    return bytes;
}

long file_size(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) fail(path);
    return static_cast<long>(s.st_size);
}

long value_count(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail(path);
    char line[32] = {};
    if (std::fgets(line, sizeof line, f) == nullptr) line[0] = 0;
    std::fclose(f);
    // Parsing stops at the line ending, so "5\r\n" gives 5; an empty file gives 0.
    return std::strtol(line, nullptr, 10);
}

descriptor& descriptor::operator=(descriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.release();
    }
    return *this;
}

descriptor::~descriptor() {
    if (fd_ >= 0) close(fd_);
}

int descriptor::release() {
    const int fd = fd_;
    // The -1 stops the destructor from closing what the caller now owns.
    fd_ = -1;
    return fd;
}

descriptor open_for_reading(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path);
    return descriptor(fd);
}

descriptor open_for_writing(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(path);
    return descriptor(fd);
}

pipe_ends open_pipe() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
    return {descriptor(ends[0]), descriptor(ends[1])};
}

}  // namespace bench
