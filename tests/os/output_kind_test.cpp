// SPDX-License-Identifier: MIT
// How the POSIX seam classes standard output: from every answer fstat can
// give, and with descriptor 1 of this process made each thing in turn.
// Character devices have their lines written at once, files, pipes, sockets
// and block devices are buffered, and a directory or a closed descriptor
// cannot take output at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "numio/os.h"
#include "numio/os_posix.h"
#include "tests/output_kind_name.h"

namespace {

using numio::os::output_kind;

// ---- every answer of fstat -------------------------------------------------

struct answer_row {
    const char* name;
    int error;    // errno of a failed fstat, or 0
    mode_t mode;  // st_mode when it succeeded
    output_kind expected;
};

void PrintTo(const answer_row& row, std::ostream* out) { *out << row.name; }

// The permission bits come along with the type, and must not matter.
const answer_row answer_rows[] = {
    {"RegularFile", 0, S_IFREG | 0644, output_kind::other},
    {"Fifo", 0, S_IFIFO | 0600, output_kind::other},
    {"Socket", 0, S_IFSOCK | 0777, output_kind::other},
    {"BlockDevice", 0, S_IFBLK | 0660, output_kind::other},
    {"CharacterDevice", 0, S_IFCHR | 0620, output_kind::character_device},
    {"Directory", 0, S_IFDIR | 0755, output_kind::unknown},
    {"FstatFailsClosed", EBADF, 0, output_kind::absent},
    {"FstatFailsOtherwise", EIO, 0, output_kind::unknown},
    {"FstatFailsTooLarge", EOVERFLOW, 0, output_kind::unknown},
};

class output_kind_of : public ::testing::TestWithParam<answer_row> {};

TEST_P(output_kind_of, IsWhatFstatSaid) {
    const answer_row& row = GetParam();
    EXPECT_EQ(name_of(numio::os::output_kind_of(row.error, row.mode)), name_of(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Answers, output_kind_of, ::testing::ValuesIn(answer_rows));

// ---- real descriptors -------------------------------------------------------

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
    return {
        open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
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

// Runs call with descriptor 1 made fd (-1: closed). Descriptor 1 is this
// test's own output, so it is swapped only around the call; false when the
// swap or putting it back failed.
template <typename Call>
bool as_standard_output(int fd, Call call) {
    std::fflush(stdout);
    const int saved = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (saved == -1) return false;
    const bool swapped = fd == -1 ? close(1) == 0 : dup2(fd, 1) == 1;
    call();
    const bool restored = dup2(saved, 1) == 1;
    (void)close(saved);
    return swapped && restored;
}

class standard_output_kind : public ::testing::TestWithParam<kind_row> {};

TEST_P(standard_output_kind, IsWhatTheDescriptorIs) {
    const kind_row& row = GetParam();
    const opened target = row.make();
    ASSERT_EQ(target.fd == -1, row.closes) << "cannot make " << row.name;

    output_kind kind{};
    const bool swapped =
        as_standard_output(target.fd, [&] { kind = numio::os::standard_output_kind(); });

    if (target.fd != -1) (void)close(target.fd);
    for (const int fd : target.keep) {
        if (fd != -1) (void)close(fd);
    }
    ASSERT_TRUE(swapped);
    EXPECT_EQ(name_of(kind), name_of(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, standard_output_kind, ::testing::ValuesIn(kind_rows));

// ---- a real block device ------------------------------------------------------

// A loop device bound to a file of its own, for a test's whole run; or, in
// why_not, why this machine gives none (it takes root and the loop driver,
// which a container may not have).
class loop_device : public ::testing::Test {
  protected:
    void SetUp() override {
        backing_ = regular_file().fd;
        ASSERT_NE(backing_, -1);
        ASSERT_EQ(ftruncate(backing_, 4096), 0);
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control == -1) {
            why_not_ = std::string("/dev/loop-control: ") + std::strerror(errno);
            return;
        }
        // Another process may take the free device first: then ask again.
        for (int attempt = 0; attempt < 10 && device_ == -1 && why_not_.empty(); ++attempt) {
            const int number = ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) {
                why_not_ = std::string("LOOP_CTL_GET_FREE: ") + std::strerror(errno);
                break;
            }
            path_ = "/dev/loop" + std::to_string(number);
            const int device = open(path_.c_str(), O_RDWR | O_CLOEXEC);
            if (device == -1) {
                why_not_ = path_ + ": " + std::strerror(errno);
            } else if (ioctl(device, LOOP_SET_FD, backing_) == 0) {
                device_ = device;
            } else {
                if (errno != EBUSY) {
                    why_not_ = "LOOP_SET_FD on " + path_ + ": " + std::strerror(errno);
                }
                (void)close(device);
            }
        }
        (void)close(control);
        if (device_ == -1 && why_not_.empty()) why_not_ = "every free loop device was taken first";
    }

    void TearDown() override {
        if (device_ != -1) {
            (void)ioctl(device_, LOOP_CLR_FD, 0);
            (void)close(device_);
        }
        if (backing_ != -1) (void)close(backing_);
    }

    int device_ = -1;   // the block device, open for reading and writing
    int backing_ = -1;  // the file behind it
    std::string path_;
    std::string why_not_;
};

// The system's "disk": the result line is buffered as for a file and goes
// out whole.
TEST_F(loop_device, TakesTheLineAsOutputOfKindOther) {
    if (device_ == -1) GTEST_SKIP() << "no loop device here: " << why_not_;
    struct stat status {};
    ASSERT_EQ(fstat(device_, &status), 0);
    ASSERT_TRUE(S_ISBLK(status.st_mode)) << path_ << " is no block device";

    static constexpr unsigned char line[] = {'6', '\r', '\n'};
    output_kind kind{};
    int written = -1;
    ASSERT_TRUE(as_standard_output(device_, [&] {
        kind = numio::os::standard_output_kind();
        written = numio::os::write_output(line, sizeof line);
    }));
    EXPECT_EQ(name_of(kind), name_of(output_kind::other));
    EXPECT_EQ(written, 0);

    ASSERT_EQ(fsync(device_), 0);
    char arrived[sizeof line + 1] = {};
    ASSERT_EQ(pread(backing_, arrived, sizeof line, 0), static_cast<ssize_t>(sizeof line));
    EXPECT_EQ(std::string(arrived), "6\r\n");
}

}  // namespace
