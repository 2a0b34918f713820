// Runs a program as a real process with its standard streams wired to a
// chosen environment, under a time limit, and collects what it wrote.
#ifndef NUMIO_TESTS_PROGRAMS_HARNESS_H
#define NUMIO_TESTS_PROGRAMS_HARNESS_H

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace harness {

// The executables under test, from the build.
inline constexpr const char* digitsum = NUMIO_DIGITSUM;
inline constexpr const char* listmax = NUMIO_LISTMAX;
inline constexpr const char* max3 = NUMIO_MAX3;

enum class input {
    file,         // a regular file holding the bytes
    pipe,         // a pipe fed the bytes, then closed
    open_pipe,    // a pipe fed the bytes and kept open: feed() and close_input()
    null_device,  // /dev/null
    closed,       // descriptor 0 not open
};

enum class output {
    file,          // a regular file, read back after the exit
    pipe,          // a pipe read while the program runs
    terminal,      // a raw pty: bytes arrive exactly as written
    null_device,   // /dev/null
    full_device,   // /dev/full: every write fails with ENOSPC
    closed,        // descriptor 1 not open
    broken_pipe,   // a pipe whose reader has gone: EPIPE
    limited_file,  // a regular file under RLIMIT_FSIZE: EFBIG
};

// Every write of exactly size bytes to standard output fails with error,
// whatever the destination: a device that refuses the result line but takes
// the report, so that reports after an output failure can be seen.
struct write_fault {
    std::size_t size;
    int error;
};

struct options {
    input in = input::file;
    output out = output::file;
    std::chrono::milliseconds time_limit = std::chrono::seconds(5);
    rlim_t file_size_limit = 1;  // for output::limited_file
    std::optional<write_fault> fault{};
};

struct outcome {
    bool timed_out = false;
    bool exited = false;  // a normal exit, not death by a signal
    int status = -1;      // the exit status, or the signal when !exited
    std::string output;   // what reached standard output, where it can be read
    std::string error;    // what reached standard error
};

// Whether write_fault can be injected on this system.
bool write_faults_supported();

class process {
  public:
    process(const char* program, std::string_view bytes, options setup);
    ~process();
    process(const process&) = delete;
    process& operator=(const process&) = delete;

    // For input::open_pipe. False once the program no longer reads: the
    // pipe has no reader (EPIPE).
    bool feed(std::string_view bytes);
    void close_input();

    // Collects for the whole window and returns what arrived in it.
    std::string output_within(std::chrono::milliseconds window);
    bool running();

    // Waits for the exit, at most until the time limit counted from the
    // start; a program still running then is killed. The input pipe stays
    // open.
    outcome wait();

  private:
    void pump(std::chrono::steady_clock::time_point until);
    void flush_input();
    void reap(bool block);
    bool done() const;
    void close_fd(int& fd);

    options setup_;
    std::chrono::steady_clock::time_point deadline_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_fd_ = -1;   // our end of the input pipe
    int output_fd_ = -1;  // our end of the output pipe or the pty master
    int error_fd_ = -1;   // our end of the standard error pipe
    int file_fd_ = -1;    // the output file, read back after the exit
    bool close_when_fed_ = false;
    bool input_broken_ = false;
    std::string pending_;
    outcome result_;
};

outcome run(const char* program, std::string_view bytes, options setup = {});

// The result line as the programs write it.
std::string line(std::string_view text);

// A normal exit with this status, in time, and nothing on standard error.
::testing::AssertionResult ended_with(const outcome& result, int status);

// Exactly the 32 bytes of the report for number: "Runtime error", the
// number right-aligned in 4, " at ", 8 upper-case hex digits of a non-zero
// address, a zero byte, CR LF.
::testing::AssertionResult is_report(std::string_view bytes, int number);

// The address of a report line (0 when bytes are no report).
std::uint32_t report_address(std::string_view bytes);

// One row of a program's table: the input, the result line without its
// CR LF, and the exit status. A non-zero status expects the report line for
// it as the whole output.
struct row {
    std::string name;
    std::string input;
    std::string result;
    int status = 0;
};
void PrintTo(const row& case_row, std::ostream* stream);

// The row's input from a file, the output to a file.
void expect_row(const char* program, const row& case_row);

// Bytes with the unprintable ones escaped, for failure messages.
std::string printable(std::string_view bytes);

}  // namespace harness

#endif
