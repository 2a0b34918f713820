// SPDX-License-Identifier: MIT
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "environments.h"

extern char** environ;

namespace harness {

// The standard streams of a run are made in environments.cpp; here the
// process is started on them and driven to its end.
using environments::check;
using environments::fail;
using environments::make_pipe;
using environments::pipe_ends;
using environments::read_after_exit;
using environments::read_back;
using environments::set_nonblocking;
using environments::standard_input_of;
using environments::standard_output_of;
using environments::stream_ends;
using environments::temporary_name;

namespace {

using steady = std::chrono::steady_clock;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A command name as execve needs it: a path, searched for in PATH when the
// name has no slash. Empty when there is no such command.
std::string find_command(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = environment("PATH");
    if (path.empty()) path = "/usr/bin:/bin";
    std::istringstream directories(path);
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

const std::string& strace_command() {
    static const std::string found = find_command("strace");
    return found;
}

// A file of /proc, whole; empty when it cannot be read.
std::string read_proc_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char chunk[512];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    (void)close(fd);
    return text;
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

// strace in front of the program: only its writes are traced, to the log,
// and the nth of them fails.
std::vector<std::string> strace_words(const write_fault& fault, const std::string& log) {
    return {strace_command(),
            "-q",
            "-o",
            log,
            "-xx",
            "-s",
            "256",
            "-e",
            "trace=write",
            "-e",
            "inject=write:error=" + std::string(fault.error) + ":when=" + std::to_string(fault.nth),
            "--"};
}

// The launcher's words, then the program's path; with a write fault, strace
// in front of them all, logging to a file made for it at trace_path.
std::vector<std::string> command_words(cases::program tested,
                                       const std::optional<write_fault>& fault,
                                       std::string& trace_path) {
    std::vector<std::string> words = launcher();
    words.push_back(program_path(tested));
    if (fault) {
        if (strace_command().empty()) throw std::runtime_error("a write fault needs strace");
        int log_fd = -1;
        trace_path = temporary_name("numio-trace", log_fd);
        (void)close(log_fd);
        std::vector<std::string> traced = strace_words(*fault, trace_path);
        words.insert(words.begin(), traced.begin(), traced.end());
    }
    const std::string first = find_command(words.front());
    if (first.empty()) throw std::runtime_error("no such command: " + words.front());
    words.front() = first;
    return words;
}

// Only async-signal-safe calls from here to exec: the child of fork.
[[noreturn]] void become_program(char* const* argv, int in_fd, int out_fd, int err_fd,
                                 const options& setup) {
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
    if (ok && setup.out == cases::sink::limited_file) {
        struct rlimit limit {};
        ok = getrlimit(RLIMIT_FSIZE, &limit) == 0;
        limit.rlim_cur = setup.file_size_limit;
        ok = ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    if (ok) execve(argv[0], argv, environ);
    // Standard error must stay empty, so this fails the test.
    static constexpr char message[] = "harness: cannot start the program\n";
    (void)write(2, message, sizeof message - 1);
    _exit(127);
}

}  // namespace

std::string program_path(cases::program tested) {
    const std::string directory = environment("NUMIO_PROGRAMS");
    if (directory.empty()) {
        throw std::runtime_error(
            "NUMIO_PROGRAMS is not set: it names the directory holding the programs, such as "
            "build/dev/programs");
    }
    return directory + "/" + cases::name_of(tested);
}

const std::vector<std::string>& launcher() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> found;
        std::istringstream text(environment("NUMIO_LAUNCHER"));
        for (std::string word; text >> word;)
            found.push_back(word);
        return found;
    }();
    return words;
}

std::string write_fault_skip_reason() {
    if (!launcher().empty()) {
        // qemu-user turns some injected failures into a restart loop of the
        // call: the emulator's doing, not the program's.
        return "the programs run under " + environment("NUMIO_LAUNCHER") +
               ", where injected system-call failures do not reach them as they would natively";
    }
    if (strace_command().empty()) {
        if (environment("NUMIO_REQUIRE_TOOLS") == "1") {
            ADD_FAILURE() << "strace is not in PATH, and NUMIO_REQUIRE_TOOLS asks for it";
        }
        return "strace is not in PATH: no write faults can be injected";
    }
    return "";
}

process::process(cases::program tested, std::string_view bytes, options setup)
    : setup_(setup), deadline_(steady::now() + setup.time_limit) {
    occupy_standard_descriptors();
    ignore_broken_pipes();

    // The command, made before fork: the child may only exec it.
    std::vector<std::string> words = command_words(tested, setup.fault, trace_path_);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const stream_ends in = standard_input_of(setup.in, bytes);
    const stream_ends out = standard_output_of(setup.out);
    input_fd_ = in.ours;
    if (input_fd_ >= 0) {
        set_nonblocking(input_fd_);
        pending_ = bytes;
        close_when_fed_ = setup.in == cases::source::pipe;
    }
    if (read_after_exit(setup.out)) {
        file_fd_ = out.ours;
    } else if (out.ours >= 0) {
        output_fd_ = out.ours;
        set_nonblocking(output_fd_);
    }

    const pipe_ends error_pipe = make_pipe();
    error_fd_ = error_pipe.read;
    set_nonblocking(error_fd_);

    pid_ = fork();
    check(pid_ != -1, "fork");
    if (pid_ == 0) become_program(argv.data(), in.child, out.child, error_pipe.write, setup);
    // Only the child holds these now: its exit is seen as the end of them.
    if (in.child >= 0) (void)close(in.child);
    if (out.child >= 0 && out.child != file_fd_) (void)close(out.child);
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
    if (!trace_path_.empty()) (void)unlink(trace_path_.c_str());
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
                // The end of the pipe or socket, or EIO from a pty master
                // whose slave has been closed by the exit.
                close_fd(*owners[i]);
            }
        }
    }
}

// Reads what is there now, without waiting. A pty master's read first
// waits for what the kernel still has to pass from the slave.
void process::drain() {
    for (std::pair<int*, std::string*> stream :
         {std::pair{&output_fd_, &result_.output}, std::pair{&error_fd_, &result_.error}}) {
        while (*stream.first >= 0) {
            char chunk[4096];
            const ssize_t got = read(*stream.first, chunk, sizeof chunk);
            if (got > 0) {
                stream.second->append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close_fd(*stream.first);
            } else if (errno == EAGAIN) {
                break;
            }
        }
    }
}

// Every byte fed has left the pipe, and the process sleeps in a read of a
// pipe: that can only be its standard input, and nothing changes until more
// is fed. A process at work, or asleep elsewhere, is not yet there.
bool process::asleep_in_a_read() const {
    if (input_fd_ < 0 || !pending_.empty()) return false;
    int unread = -1;
    if (ioctl(input_fd_, FIONREAD, &unread) != 0 || unread != 0) return false;
    const std::string proc = "/proc/" + std::to_string(pid_) + "/";
    const std::string stat = read_proc_file(proc + "stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || stat.compare(name_end, 3, ") S") != 0) return false;
    // pipe_read, anon_pipe_read or pipe_wait, by the kernel's version.
    return read_proc_file(proc + "wchan").find("pipe") != std::string::npos;
}

std::optional<std::string> process::output_by_next_read() {
    for (;;) {
        pump(std::min(steady::now() + std::chrono::milliseconds(1), deadline_));
        if (reaped_ || steady::now() >= deadline_) return std::nullopt;
        if (asleep_in_a_read()) break;
    }
    drain();
    const std::size_t before = shown_;
    shown_ = result_.output.size();
    return result_.output.substr(before);
}

bool process::running() {
    reap(false);
    return !reaped_;
}

runner::outcome process::wait() {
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
    if (!trace_path_.empty()) {
        const int log_fd = open(trace_path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (log_fd >= 0) {
            trace_ = read_back(log_fd);
            (void)close(log_fd);
        }
        (void)unlink(trace_path_.c_str());
        trace_path_.clear();
    }
    return result_;
}

}  // namespace harness

namespace runner {

// A run takes milliseconds, natively or under qemu; the limit is far above
// that, so that a machine stalled by load (seen: a qemu start of over 5 s at
// ten times as many jobs as processors) cannot fail a test by chance.
constinit const std::chrono::milliseconds hang_limit = std::chrono::seconds(30);

outcome run(cases::program tested, std::string_view bytes, cases::source from, cases::sink to,
            std::chrono::milliseconds time_limit) {
    return harness::process(tested, bytes, {.in = from, .out = to, .time_limit = time_limit})
        .wait();
}

int status_here(const cases::status_by_system& status) { return status.posix; }

// Every environment of the POSIX column is made here, natively and under
// an emulator alike.
std::string reason_left_out(cases::source, cases::sink) { return ""; }

}  // namespace runner
