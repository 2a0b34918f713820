// SPDX-License-Identifier: MIT
// The POSIX runner: a program as a real process with its standard streams
// wired to a chosen environment, under a time limit. Beyond runner.h, a
// process that a test feeds while it runs, and a write made to fail.
//
// Which executables and how they start comes from the environment, so that
// one test executable runs against any build of the programs: NUMIO_PROGRAMS
// is the directory holding the programs (not the CMake list of their names
// that shares the name), NUMIO_LAUNCHER a
// command put in front of each (an emulator such as qemu-aarch64, its words
// separated by spaces), empty or unset for none.
#ifndef NUMIO_TESTS_PROGRAMS_HARNESS_H
#define NUMIO_TESTS_PROGRAMS_HARNESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"
#include "runner.h"

namespace harness {

// NUMIO_PROGRAMS/<name>; throws when NUMIO_PROGRAMS is not set.
std::string program_path(cases::program tested);

// The words of NUMIO_LAUNCHER; empty for none.
const std::vector<std::string>& launcher();

// The nth write of the program fails with error (its name, as in ENOSPC),
// injected by strace, which logs the program's writes: process::trace.
struct write_fault {
    int nth;
    const char* error;
};

// Why write faults cannot be injected here (strace is missing, or the
// programs run under an emulator), or empty when they can. A missing strace
// is also a failure of the calling test when NUMIO_REQUIRE_TOOLS=1, as CI
// sets it.
std::string write_fault_skip_reason();

struct options {
    cases::source in = cases::source::file;
    cases::sink out = cases::sink::file;
    std::chrono::milliseconds time_limit = runner::hang_limit;
    rlim_t file_size_limit = 1;  // for sink::limited_file
    std::optional<write_fault> fault{};
};

class process {
  public:
    process(cases::program tested, std::string_view bytes, options setup);
    ~process();
    process(const process&) = delete;
    process& operator=(const process&) = delete;

    // For source::open_pipe. False once the program no longer reads: the
    // pipe has no reader (EPIPE).
    bool feed(std::string_view bytes);
    void close_input();

    // What the program has shown since the last call, once it has taken
    // every byte fed to it and sleeps in its next read of the input pipe;
    // nothing when it ends first, or the time limit comes. The kernel says
    // where the process sleeps (its wchan), natively and under qemu-user,
    // whose process reads the pipe for the program.
    std::optional<std::string> output_by_next_read();
    const std::string& output() const { return result_.output; }
    bool running();

    // Waits for the exit, at most until the time limit counted from the
    // start; a program still running then is killed. The input pipe stays
    // open.
    runner::outcome wait();

    // After wait, with a write fault: the writes as strace saw them, one a
    // line, every byte of a string as \xHH.
    const std::string& trace() const { return trace_; }

  private:
    void pump(std::chrono::steady_clock::time_point until);
    void drain();
    bool asleep_in_a_read() const;
    void flush_input();
    void reap(bool block);
    bool done() const;
    static void close_fd(int& fd);

    options setup_;
    std::chrono::steady_clock::time_point deadline_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_fd_ = -1;       // our end of the input pipe
    int output_fd_ = -1;      // our end of the output pipe, socket or pty master
    int error_fd_ = -1;       // our end of the standard error pipe
    int file_fd_ = -1;        // the output file, read back after the exit
    std::string trace_path_;  // strace's log, removed once read
    std::string trace_;
    bool close_when_fed_ = false;
    bool input_broken_ = false;
    std::string pending_;
    std::size_t shown_ = 0;  // how much output output_by_next_read has given
    runner::outcome result_;
};

}  // namespace harness

#endif
