// SPDX-License-Identifier: MIT
// io_result, check_io's failing half, run_error, finish: the one end
// sequence of a process and its run-time error report, and numio's end at
// exit for a process that leaves without either.
#include <cstdint>

#include "numio/internal.h"
#include "numio/numio.h"
#include "numio/os.h"
#include "numio/report_line.h"

namespace numio {

thread_local constinit std::int32_t io_result = 0;

namespace {

struct process_state {
    int exit_code;
    std::uint32_t error_address;  // 0: no run-time error pending
    bool ended;                   // the end sequence has run: nothing is left for the exit
};

// Every piece of state holds from the load on what start() gives it, so a
// program that never calls start() behaves as one that calls it first.
constinit process_state process{};
constinit bool console_mark = false;  // set by the program, not by start()
constinit bool prepared = false;      // the process is ready for its first request or write

// The report line and CR LF, in two writes straight to the handle, past the
// stream and its buffer; a failure here has nowhere left to go.
void write_report() noexcept {
    if (!console_mark) return;
    const detail::report_line line = detail::make_report_line(
        static_cast<std::uint8_t>(process.exit_code), process.error_address);
    static constexpr unsigned char line_end[] = {'\r', '\n'};
    (void)os::write_output(line.data(), line.size());
    (void)os::write_output(line_end, sizeof line_end);
}

// The first step of the end sequence: a pending run-time error is reported
// after whatever output was still buffered, so the report is never split.
void report_pending_error() noexcept {
    if (process.error_address == 0) return;
    // A program may call run_error before it has touched a stream.
    detail::prepare_process_once();
    (void)detail::flush_output();
    write_report();
    process.error_address = 0;
}

// numio's finalization, at finish or at the exit: what is still buffered
// goes out, and the end sequence has run. If that write fails, the result
// line is lost, which is a run-time error reported at site (the finish, or
// the end at exit) and not an exit status of 0; false then.
bool write_out_at_end(const void* site) noexcept {
    process.ended = true;
    const int error = detail::flush_output();
    if (error == 0) return true;
    process.exit_code = static_cast<std::uint8_t>(error);
    process.error_address = os::code_address(site);
    report_pending_error();
    return false;
}

}  // namespace

void mark_console_program() noexcept { console_mark = true; }

void start() noexcept {
    io_result = 0;
    process = process_state{};
    detail::reset_input();
    detail::reset_output();
    os::prepare_process();
    prepared = true;
}

void detail::prepare_process_once() noexcept {
    if (prepared) return;
    os::prepare_process();
    prepared = true;
}

void detail::end_at_exit() {
    if (process.ended) return;
    // A lost line is reported at this function, the one place in the image
    // that stands for the exit.
    if (!write_out_at_end(reinterpret_cast<const void*>(&end_at_exit))) {
        os::exit_process(process.exit_code);
    }
}

// Where the check that failed stands in the source (its file as a hash):
// nothing reads it but a debugger, and it is what keeps the failing calls of
// two checks apart.
volatile std::uint32_t detail::failed_check_file = 0;
volatile unsigned detail::failed_check_line = 0;

void detail::check_failed(std::uint32_t file, unsigned line) {
    failed_check_file = file;
    failed_check_line = line;
    run_error(static_cast<std::uint8_t>(io_result), os::code_address(os::return_address()));
}

void run_error(std::uint8_t number, std::uint32_t address) {
    process.exit_code = number;
    // 0 would mean "nothing pending" and lose the report.
    process.error_address = address != 0 ? address : 1;
    process.ended = true;
    report_pending_error();
    // The finalization that follows finds nothing buffered: the report's
    // own write-out took it.
    os::exit_process(process.exit_code);
}

void finish() {
    (void)write_out_at_end(os::return_address());
    os::exit_process(process.exit_code);
}

}  // namespace numio
