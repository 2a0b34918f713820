#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#if defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#if defined(__x86_64__)
#define HARNESS_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define HARNESS_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif
#endif

extern char** environ;

namespace harness {
namespace {

using steady = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Descriptors 0 to 2 of this process must be taken, or a descriptor opened
// for the child could land on one of them and be clobbered by dup2.
void occupy_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) check(open("/dev/null", O_RDWR) != -1, "open /dev/null");
    }
}

// A write to a pipe whose reader has gone must fail here too, not kill the
// test; the child gets the default back before exec.
void ignore_broken_pipes() {
    static const bool ignored = [] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        return sigaction(SIGPIPE, &ignore, nullptr) == 0;
    }();
    (void)ignored;
}

int temporary_file() {
    std::string name = (std::filesystem::temp_directory_path() / "numio-e2e-XXXXXX").string();
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    check(fd != -1, "mkostemp");
    // Unlinked at once: nothing to clean up, whatever happens to the test.
    (void)unlink(name.c_str());
    return fd;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        check(written > 0, "write");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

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
    const int flags = fcntl(fd, F_GETFL);
    check(flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1, "fcntl O_NONBLOCK");
}

struct pipe_ends {
    int read;
    int write;
};

pipe_ends make_pipe() {
    int ends[2];
    check(pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    return {ends[0], ends[1]};
}

// A pty in raw mode, so the line discipline passes every byte unchanged
// (no LF to CR LF, no echo).
pipe_ends make_terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(master != -1, "posix_openpt");
    check(grantpt(master) == 0 && unlockpt(master) == 0, "grantpt/unlockpt");
    char name[128];
    check(ptsname_r(master, name, sizeof name) == 0, "ptsname_r");
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(slave != -1, "open pty slave");
    struct termios mode {};
    check(tcgetattr(slave, &mode) == 0, "tcgetattr");
    cfmakeraw(&mode);
    check(tcsetattr(slave, TCSANOW, &mode) == 0, "tcsetattr");
    return {master, slave};
}

#if defined(HARNESS_AUDIT_ARCH)

sock_filter statement(std::uint32_t code, std::uint32_t k) {
    return {static_cast<std::uint16_t>(code), 0, 0, k};
}

sock_filter jump_unless_equal(std::uint32_t k, std::uint8_t skip) {
    return {static_cast<std::uint16_t>(BPF_JMP | BPF_JEQ | BPF_K), 0, skip, k};
}

std::uint32_t low_word(std::size_t offset) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    offset += 4;
#endif
    return static_cast<std::uint32_t>(offset);
}

struct fault_filter {
    sock_filter code[10];
    sock_fprog program;
};

// write(1, ..., size) fails with error; every other call goes through.
void build_filter(fault_filter& filter, write_fault fault) {
    const std::uint32_t load = BPF_LD | BPF_W | BPF_ABS;
    const std::uint32_t allow = SECCOMP_RET_ALLOW;
    const std::uint32_t refuse =
        SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(fault.error) & SECCOMP_RET_DATA);
    const sock_filter code[] = {
        statement(load, offsetof(seccomp_data, arch)),
        jump_unless_equal(HARNESS_AUDIT_ARCH, 7),
        statement(load, offsetof(seccomp_data, nr)),
        jump_unless_equal(__NR_write, 5),
        statement(load, low_word(offsetof(seccomp_data, args[0]))),
        jump_unless_equal(1, 3),
        statement(load, low_word(offsetof(seccomp_data, args[2]))),
        jump_unless_equal(static_cast<std::uint32_t>(fault.size), 1),
        statement(BPF_RET | BPF_K, refuse),
        statement(BPF_RET | BPF_K, allow),
    };
    static_assert(sizeof code == sizeof filter.code);
    std::memcpy(filter.code, code, sizeof code);
    filter.program = {static_cast<unsigned short>(std::size(filter.code)), filter.code};
}

bool install_filter(const fault_filter& filter) {
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter.program) == 0;
}

#else

struct fault_filter {};
void build_filter(fault_filter&, write_fault) {}
bool install_filter(const fault_filter&) { return false; }

#endif

// Only async-signal-safe calls from here to exec: the child of fork.
[[noreturn]] void become_program(const char* program, int in_fd, int out_fd, int err_fd,
                                 const options& setup, const fault_filter* filter) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    (void)sigaction(SIGPIPE, &standard, nullptr);
    (void)sigaction(SIGXFSZ, &standard, nullptr);
    sigset_t none;
    (void)sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);

    bool ok = dup2(err_fd, 2) == 2;
    if (in_fd >= 0) {
        ok = ok && dup2(in_fd, 0) == 0;
    } else {
        (void)close(0);
    }
    if (out_fd >= 0) {
        ok = ok && dup2(out_fd, 1) == 1;
    } else {
        (void)close(1);
    }
    if (ok && setup.out == output::limited_file) {
        struct rlimit limit {};
        ok = getrlimit(RLIMIT_FSIZE, &limit) == 0;
        limit.rlim_cur = setup.file_size_limit;
        ok = ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    if (ok && filter != nullptr) ok = install_filter(*filter);
    if (ok) {
        char* const argv[] = {const_cast<char*>(program), nullptr};
        execve(program, argv, environ);
    }
    // Standard error must stay empty, so this fails the test.
    static constexpr char message[] = "harness: cannot start the program\n";
    (void)write(2, message, sizeof message - 1);
    _exit(127);
}

}  // namespace

bool write_faults_supported() {
    static const bool supported = [] {
        fault_filter filter{};
        build_filter(filter, {1, EIO});
        const pid_t pid = fork();
        if (pid == 0) _exit(install_filter(filter) ? 0 : 1);
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }();
    return supported;
}

process::process(const char* program, std::string_view bytes, options setup)
    : setup_(setup), deadline_(steady::now() + setup.time_limit) {
    occupy_standard_descriptors();
    ignore_broken_pipes();

    int child_in = -1;
    switch (setup.in) {
        case input::file:
            child_in = temporary_file();
            write_all(child_in, bytes);
            check(lseek(child_in, 0, SEEK_SET) == 0, "lseek");
            break;
        case input::pipe:
        case input::open_pipe: {
            const pipe_ends ends = make_pipe();
            child_in = ends.read;
            input_fd_ = ends.write;
            set_nonblocking(input_fd_);
            pending_ = bytes;
            close_when_fed_ = setup.in == input::pipe;
            break;
        }
        case input::null_device:
            child_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
            check(child_in != -1, "open /dev/null");
            break;
        case input::closed:
            break;
    }

    int child_out = -1;
    switch (setup.out) {
        case output::file:
        case output::limited_file:
            file_fd_ = temporary_file();
            child_out = file_fd_;
            break;
        case output::pipe: {
            const pipe_ends ends = make_pipe();
            output_fd_ = ends.read;
            child_out = ends.write;
            break;
        }
        case output::terminal: {
            const pipe_ends ends = make_terminal();
            output_fd_ = ends.read;
            child_out = ends.write;
            break;
        }
        case output::null_device:
        case output::full_device:
            child_out = open(setup.out == output::null_device ? "/dev/null" : "/dev/full",
                             O_WRONLY | O_CLOEXEC);
            check(child_out != -1, "open device");
            break;
        case output::closed:
            break;
        case output::broken_pipe: {
            const pipe_ends ends = make_pipe();
            (void)close(ends.read);
            child_out = ends.write;
            break;
        }
    }
    if (output_fd_ >= 0) set_nonblocking(output_fd_);

    const pipe_ends error_pipe = make_pipe();
    error_fd_ = error_pipe.read;
    set_nonblocking(error_fd_);

    fault_filter filter{};
    if (setup.fault) build_filter(filter, *setup.fault);

    pid_ = fork();
    check(pid_ != -1, "fork");
    if (pid_ == 0) {
        become_program(program, child_in, child_out, error_pipe.write, setup,
                       setup.fault ? &filter : nullptr);
    }
    // Only the child holds these now: its exit is seen as the end of them.
    if (child_in >= 0) (void)close(child_in);
    if (child_out >= 0 && child_out != file_fd_) (void)close(child_out);
    (void)close(error_pipe.write);
    flush_input();
}

process::~process() {
    if (pid_ > 0 && !reaped_) {
        (void)kill(pid_, SIGKILL);
        reap(true);
    }
    close_fd(input_fd_);
    close_fd(output_fd_);
    close_fd(error_fd_);
    close_fd(file_fd_);
}

void process::close_fd(int& fd) {
    if (fd >= 0) (void)close(fd);
    fd = -1;
}

bool process::feed(std::string_view bytes) {
    if (input_fd_ < 0) return false;
    pending_ += bytes;
    flush_input();
    return !input_broken_;
}

void process::close_input() {
    close_when_fed_ = true;
    flush_input();
}

void process::flush_input() {
    while (input_fd_ >= 0 && !pending_.empty()) {
        const ssize_t written = write(input_fd_, pending_.data(), pending_.size());
        if (written > 0) {
            pending_.erase(0, static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            return;  // the rest goes when the program has read some
        } else if (written < 0 && errno != EINTR) {
            input_broken_ = true;
            pending_.clear();
            close_fd(input_fd_);
        }
    }
    if (close_when_fed_ && pending_.empty()) close_fd(input_fd_);
}

void process::reap(bool block) {
    if (reaped_) return;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got == -1 && errno == EINTR);
    if (got != pid_) return;
    reaped_ = true;
    result_.exited = WIFEXITED(status);
    result_.status = result_.exited ? WEXITSTATUS(status) : WTERMSIG(status);
}

bool process::done() const { return reaped_ && output_fd_ < 0 && error_fd_ < 0; }

void process::pump(steady::time_point until) {
    for (;;) {
        reap(false);
        flush_input();
        if (done()) return;
        const steady::time_point now = steady::now();
        if (now >= until) return;

        pollfd watched[3];
        std::string* sinks[3];
        int* owners[3];
        nfds_t count = 0;
        if (output_fd_ >= 0) {
            watched[count] = {output_fd_, POLLIN, 0};
            sinks[count] = &result_.output;
            owners[count++] = &output_fd_;
        }
        if (error_fd_ >= 0) {
            watched[count] = {error_fd_, POLLIN, 0};
            sinks[count] = &result_.error;
            owners[count++] = &error_fd_;
        }
        if (input_fd_ >= 0 && !pending_.empty()) {
            watched[count] = {input_fd_, POLLOUT, 0};
            sinks[count] = nullptr;
            owners[count++] = &input_fd_;
        }
        // Short slices: the exit itself is noticed by waitpid, not by poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        const int timeout = static_cast<int>(std::clamp<long long>(left.count(), 1, 10));
        if (poll(watched, count, timeout) < 0 && errno != EINTR) fail("poll");

        for (nfds_t i = 0; i < count; ++i) {
            if (sinks[i] == nullptr || watched[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t got = read(watched[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // End of the pipe, or EIO from a pty master whose slave has
                // been closed by the exit.
                close_fd(*owners[i]);
            }
        }
    }
}

std::string process::output_within(std::chrono::milliseconds window) {
    const std::size_t before = result_.output.size();
    pump(std::min(steady::now() + window, deadline_));
    return result_.output.substr(before);
}

bool process::running() {
    reap(false);
    return !reaped_;
}

outcome process::wait() {
    pump(deadline_);
    if (!reaped_) {
        result_.timed_out = true;
        (void)kill(pid_, SIGKILL);
        reap(true);
    }
    // The input stays open: a test may show that nobody reads it any more.
    close_fd(output_fd_);
    close_fd(error_fd_);
    if (file_fd_ >= 0) {
        result_.output = read_back(file_fd_);
        close_fd(file_fd_);
    }
    return result_;
}

outcome run(const char* program, std::string_view bytes, options setup) {
    return process(program, bytes, setup).wait();
}

std::string line(std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    return bytes;
}

std::string printable(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[5];
            (void)std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

::testing::AssertionResult ended_with(const outcome& result, int status) {
    if (result.timed_out) {
        return ::testing::AssertionFailure()
               << "killed at the time limit; output so far " << printable(result.output);
    }
    if (!result.exited) {
        return ::testing::AssertionFailure() << "ended by signal " << result.status;
    }
    if (result.status != status) {
        return ::testing::AssertionFailure() << "exit status " << result.status << ", expected "
                                             << status << "; output " << printable(result.output);
    }
    if (!result.error.empty()) {
        return ::testing::AssertionFailure() << "standard error " << printable(result.error);
    }
    return ::testing::AssertionSuccess();
}

namespace {

constexpr std::size_t report_size = 32;
constexpr std::size_t address_at = 21;
constexpr std::size_t address_digits = 8;

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::uint32_t report_address(std::string_view bytes) {
    if (bytes.size() != report_size) return 0;
    std::uint32_t address = 0;
    for (const char c : bytes.substr(address_at, address_digits)) {
        if (!is_upper_hex(c)) return 0;
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        address = address << 4 | static_cast<std::uint32_t>(digit);
    }
    return address;
}

::testing::AssertionResult is_report(std::string_view bytes, int number) {
    char head[32];
    (void)std::snprintf(head, sizeof head, "Runtime error%4d at ", number);
    const std::string_view expected_head(head);
    const std::string_view tail("\0\r\n", 3);
    const std::string_view digits = bytes.substr(std::min(bytes.size(), address_at), 8);
    const bool well_formed = bytes.size() == report_size &&
                             bytes.substr(0, address_at) == expected_head &&
                             std::all_of(digits.begin(), digits.end(), is_upper_hex) &&
                             bytes.substr(address_at + address_digits) == tail;
    if (!well_formed) {
        return ::testing::AssertionFailure()
               << printable(bytes) << " is not the report line for " << number;
    }
    if (report_address(bytes) == 0) {
        return ::testing::AssertionFailure() << printable(bytes) << " has the address 0";
    }
    return ::testing::AssertionSuccess();
}

void PrintTo(const row& case_row, std::ostream* stream) {
    *stream << case_row.name << ": " << printable(case_row.input);
}

void expect_row(const char* program, const row& case_row) {
    const outcome result = run(program, case_row.input);
    EXPECT_TRUE(ended_with(result, case_row.status));
    if (case_row.status == 0) {
        EXPECT_EQ(printable(result.output), printable(line(case_row.result)));
    } else {
        EXPECT_TRUE(is_report(result.output, case_row.status));
    }
}

}  // namespace harness
