// SPDX-License-Identifier: MIT
#include "launcher.h"

#include <sched.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "files.h"

namespace bench {

namespace {

// A child made as posix_spawn makes one: it shares the runner's memory until
// it runs its own image, so that starting it copies nothing of the runner.
// It does only what the child needs (no handler of the runner's can run in
// it: the runner sets none), so that a start-up figure holds little but the
// program's own start; unlike posix_spawn, it can pin the child and ask to
// be traced. The streams are opened before the clock starts.
struct child_setup {
    const char* path;
    char* const* argv;
    int streams[3];
    int processor;
    bool trace;
    char* const* environment;
    int error;  // written by the child when it could not run the image
};

int child_main(void* argument) {
    auto* setup = static_cast<child_setup*>(argument);
    if (setup->processor >= 0) {
        cpu_set_t one{};
        CPU_ZERO(&one);
        CPU_SET(static_cast<unsigned>(setup->processor), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) {
            setup->error = errno;
            _exit(127);
        }
    }
    for (int stream = 0; stream < 3; ++stream) {
        if (dup2(setup->streams[stream], stream) < 0) {
            setup->error = errno;
            _exit(127);
        }
    }
    if (setup->trace && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        setup->error = errno;
        _exit(127);
    }
    execve(setup->path, setup->argv, setup->environment);
    setup->error = errno;
    _exit(127);
}

// The child's stack: one child at a time runs on it, since the runner
// waits until the child has its own image.
alignas(64) char child_stack[64 * 1024];

std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= directories.size()) {
        std::size_t to = directories.find(':', from);
        if (to == std::string::npos) to = directories.size();
        std::string candidate =
            (to > from ? directories.substr(from, to - from) : std::string(".")) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    errno = ENOENT;
    fail(name);
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

int status_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Lets a watched child run to its end; reads its high-water mark when it
// stops on its way out.
long follow_to_exit(pid_t pid, int& status, rusage& usage) {
    long peak = -1;
    // First stop: at the image it was started with.
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4");
    if (!WIFSTOPPED(status)) return peak;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (wait4(pid, &status, 0, &usage) == pid && WIFSTOPPED(status)) {
        if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
            const std::string proc = read_file("/proc/" + std::to_string(pid) + "/status");
            const std::size_t at = proc.find("VmHWM:");
            if (at != std::string::npos) peak = std::strtol(proc.c_str() + at + 6, nullptr, 10);
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        ptrace(PTRACE_CONT, pid, nullptr, WSTOPSIG(status));
    }
    return peak;
}

}  // namespace

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

started start(const launch& what) {
    const std::string path = find_program(what.argv.at(0));
    std::vector<char*> argv;
    for (const std::string& each : what.argv)
        argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    char* const no_environment[] = {nullptr};
    child_setup setup{path.c_str(),
                      argv.data(),
                      {what.input, what.output, what.error},
                      what.processor,
                      what.watch_memory,
                      what.empty_environment ? no_environment : environ,
                      0};
    const double at = now();
    const pid_t pid = clone(child_main, child_stack + sizeof child_stack,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
    if (pid < 0) fail("clone");
    if (setup.error != 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        errno = setup.error;
        fail(path);
    }
    return {pid, at, what.watch_memory};
}

ended wait_for(const started& child) {
    int status = 0;
    rusage usage{};
    long peak = -1;
    if (child.watched) {
        peak = follow_to_exit(child.pid, status, usage);
    } else if (wait4(child.pid, &status, 0, &usage) != child.pid) {
        fail("wait4");
    }
    const double wall = now() - child.at;
    return {status_of(status), wall, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime), peak,
            usage.ru_minflt};
}

}  // namespace bench
