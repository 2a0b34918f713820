// SPDX-License-Identifier: MIT
// How the POSIX seam classes standard output, with descriptor 1 of this
// process made each thing in turn: character devices have their lines
// written at once, files, pipes and sockets are buffered, and a directory
// or a closed descriptor cannot take output at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "numio/os.h"

namespace {

using numio::os::output_kind;

std::string name_of(output_kind kind) {
    switch (kind) {
        case output_kind::absent: return "absent";
        case output_kind::character_device: return "character device";
        case output_kind::other: return "other";
        case output_kind::unknown: return "unknown";
    }
    return "?";
}

// What descriptor 1 becomes (-1: closed), and what must stay open meanwhile
// for it to be that: the other end of a pipe, a socket or a pty.
struct opened {
    int fd = -1;
    std::vector<int> keep{};
};

opened null_device() { return {open("/dev/null", O_WRONLY | O_CLOEXEC)}; }

opened terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master == -1 || grantpt(master) != 0 || unlockpt(master) != 0) return {-1, {master}};
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0) return {-1, {master}};
    return {open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC), {master}};
}

opened regular_file() {
    std::string name = (std::filesystem::temp_directory_path() / "numio-os-XXXXXX").string();
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd != -1) (void)unlink(name.c_str());
    return {fd};
}

opened pipe_end() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    return {ends[1], {ends[0]}};
}

opened stream_socket() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    return {ends[1], {ends[0]}};
}

opened directory() {
    return {open(std::filesystem::temp_directory_path().c_str(),
                 O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
}

opened closed() { return {}; }

struct kind_row {
    const char* name;
    opened (*make)();
    bool closes;  // descriptor 1 is meant to be closed
    output_kind expected;
};

void PrintTo(const kind_row& row, std::ostream* out) { *out << row.name; }

const kind_row kind_rows[] = {
    {"NullDevice", null_device, false, output_kind::character_device},
    {"Terminal", terminal, false, output_kind::character_device},
    {"RegularFile", regular_file, false, output_kind::other},
    {"Pipe", pipe_end, false, output_kind::other},
    {"StreamSocket", stream_socket, false, output_kind::other},
    {"DirectoryOpenForReading", directory, false, output_kind::unknown},
    {"Closed", closed, true, output_kind::absent},
};

class standard_output_kind : public ::testing::TestWithParam<kind_row> {};

TEST_P(standard_output_kind, IsWhatTheDescriptorIs) {
    const kind_row& row = GetParam();
    const opened target = row.make();
    ASSERT_EQ(target.fd == -1, row.closes) << "cannot make " << row.name;

    // Descriptor 1 is this test's own output: swapped only around the call.
    std::fflush(stdout);
    const int saved = fcntl(1, F_DUPFD_CLOEXEC, 3);
    ASSERT_NE(saved, -1);
    const bool swapped = row.closes ? close(1) == 0 : dup2(target.fd, 1) == 1;
    const output_kind kind = numio::os::standard_output_kind();
    const bool restored = dup2(saved, 1) == 1;
    (void)close(saved);

    if (target.fd != -1) (void)close(target.fd);
    for (const int fd : target.keep) {
        if (fd != -1) (void)close(fd);
    }
    ASSERT_TRUE(swapped && restored);
    EXPECT_EQ(name_of(kind), name_of(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, standard_output_kind, ::testing::ValuesIn(kind_rows),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
