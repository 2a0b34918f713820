// SPDX-License-Identifier: MIT
// The console number layer: everything a program calls, and nothing else.
#ifndef NUMIO_NUMIO_H
#define NUMIO_NUMIO_H

#if __cplusplus < 202002L
#error "numio.h needs C++20: compile with -std=c++20 or later"
#endif

#include <cstdint>

#include "numio/version.h"

// A program is one straight-line routine, in this order:
//
//   numio::mark_console_program();  // first: reports go to standard output
//   numio::start();                 // every piece of state at its start
//   ... read_integer / skip_line, check_io at fixed points ...
//   numio::write_integer(result);
//   numio::end_line();
//   numio::check_io();
//   numio::finish();                // last: the output out, exit status 0
//
// No operation returns a failure. A failed read or write records its code
// in io_result and carries on as far as it can; the next check_io turns a
// pending code into a run-time error report on standard output and ends the
// process with the code's low 8 bits as exit status.
//
// A call left out:
// - without mark_console_program(), a run-time error report goes nowhere:
//   only the exit status tells of the failure;
// - without start(), everything behaves as after it: the state holds its
//   start values from the load on, and the first open of a stream prepares
//   the process as start() does (a write to a pipe whose reader has gone,
//   or past a file-size limit, fails instead of killing the process);
// - without finish() (a return from main, or exit()), numio's end at exit
//   writes out what is still buffered, and if that write fails it ends the
//   process as finish does: the report line, then the code's low 8 bits as
//   exit status. After finish or run_error nothing more runs at the exit. A
//   process ended by a signal, by _exit or by abort loses what is buffered.
//
// numio's output has a 128-byte buffer of its own and writes to the
// standard output handle directly. C stdio (printf, std::cout) keeps
// another, which nothing in numio flushes, and finish and run_error end the
// process without flushing it either: a program writes standard output
// through one of the two, not both. Input is the same: numio reads blocks
// of its own, so a program reads standard input through numio or stdio.

namespace numio {

// Codes that numio itself records; every other code is the system's own
// error code of a failed read or write.
inline constexpr std::int32_t input_unavailable = 104;
inline constexpr std::int32_t output_unavailable = 105;
inline constexpr std::int32_t invalid_integer = 106;

// Makes run-time error reports go to standard output. The first call of
// every program, before start().
void mark_console_program() noexcept;

// Sets every piece of state to its initial value, which it also holds from
// the load on, and prepares the process for failed writes. Opens, reads and
// writes nothing. A second call starts numio over.
void start() noexcept;

// Skips delimiters, takes the next token of at most 32 bytes and returns its
// value: 0 when the input ends before a token. An invalid token records 106
// and returns a value without meaning.
std::int32_t read_integer();

// Discards input up to and including the next LF, or up to the end.
void skip_line();

// Skips delimiters and says whether a token follows them: the test of a
// loop that reads until the input is done, where a read at the end would
// give a 0 that no program can tell from a real one:
//
//   while (numio::token_ahead()) {
//       const std::int32_t a = numio::read_integer();
//       const std::int32_t b = numio::read_integer();
//       ...
//   }
//   numio::check_io();
//
// It goes through the input as a read does, short of taking the token: a
// request only once the block is used up, never past the end of the data
// or a 0x1A, and at a terminal it waits for a line as the next read would.
// So:
// - the delimiters it skips are consumed: an LF it skips is gone, and a
//   skip_line after it discards the line of the token that follows;
// - a failed request, or 104, is recorded as a read records it, and it
//   returns false while input_ended() stays false; the next call makes a
//   new request. A loop on it is followed by check_io, which tells that end
//   from the end of the input.
bool token_ahead();

// True once standard input has ended for good: at the end of the data, at
// the byte 0x1A, or when the writer of a pipe has gone. From then on
// read_integer returns 0 and records nothing, token_ahead returns false,
// and skip_line returns at once, without asking the system for anything; a
// loop may stop reading there. False before the first read (a call of
// token_ahead is one too), and after a failed request, which the next read
// makes again.
bool input_ended() noexcept;

// Appends the decimal text of value to standard output.
void write_integer(std::int32_t value);

// Appends CR LF; on a character device the line is written out at once.
void end_line();

#if __cplusplus >= 202002L
// The pending result code of this thread: 0 while nothing has failed. Every
// failure replaces it; nothing clears it during a run. constinit: a check
// reads it straight, with no call to a thread-local initialiser.
extern thread_local constinit std::int32_t io_result;

namespace detail {
// Where a check stands in the source, as two numbers made while compiling:
// a hash of the file's name, and the line. The name itself, a path of the
// calling program's own build, never reaches the program. check_io's default
// argument builds it from {}, so that the file and line are those of each
// call; a constructor call written out there gives those of the header.
class check_site {
  public:
    // Not explicit: check_io's default argument builds it from {}.
    // cppcheck-suppress noExplicitConstructor
    consteval check_site(const char* file_name = __builtin_FILE(),
                         unsigned line_number = __builtin_LINE()) noexcept
        : file_(hash(file_name)), line_(line_number) {}
    [[nodiscard]] constexpr std::uint32_t file() const noexcept { return file_; }
    [[nodiscard]] constexpr unsigned line() const noexcept { return line_; }

  private:
    // FNV-1a over the name's bytes.
    static consteval std::uint32_t hash(const char* name) noexcept {
        std::uint32_t value = 2166136261U;
        for (; *name != '\0'; ++name) {
            value = (value ^ static_cast<unsigned char>(*name)) * 16777619U;
        }
        return value;
    }

    std::uint32_t file_;
    unsigned line_;
};

// The failing half of check_io, out of line and cold: its return address is
// the check's own place in the program. It is given where the check stands
// in the source, and keeps it for a debugger, so that no optimiser can take
// the calls of two checks for one call and give them one address; copies of
// one check (an unrolled loop) still leave by one call.
[[noreturn, gnu::cold, gnu::noinline]] void check_failed(std::uint32_t file, unsigned line);
}  // namespace detail

// Returns when io_result is 0; otherwise a run-time error with io_result's
// low 8 bits, reported at this call site. A check that passes costs a test
// and a branch, in line, after one load of io_result in a program linked
// with the static library; with the shared one, the executable finds
// io_result's place through its GOT first, a load more. The code is read
// past an empty barrier so that the compiler, knowing what an inlined read
// recorded, cannot copy the failing call onto a path of its own, which
// would give one check two addresses.
[[gnu::always_inline]] inline void check_io(detail::check_site site = {}) {
    std::int32_t code = io_result;
    __asm__("" : "+r"(code));
    if (code != 0) [[unlikely]]
        detail::check_failed(site.file(), site.line());
}

#else
// Below C++20 the #error above is the one message: these plain forms keep
// every call of a program from adding an error of its own.
extern thread_local std::int32_t io_result;
void check_io();
#endif

// Ends the process with a report for number at address, which is never 0
// (an address of 0 is reported as 00000001).
[[noreturn]] void run_error(std::uint8_t number, std::uint32_t address);

// Ends the process normally, with exit status 0 once its output is out.
[[noreturn, gnu::noinline]] void finish();

}  // namespace numio

#endif
