// io_result, check_io, the run-time error report and the one end sequence.
#include <cstdint>

#include "numio/internal.h"
#include "numio/numio.h"
#include "numio/os.h"
#include "numio/report_line.h"

namespace numio {

thread_local std::int32_t io_result = 0;

namespace {

struct process_state {
    int exit_code;
    std::uint32_t error_address;  // 0: no run-time error pending
};

process_state process;
bool console_mark = false;  // set by the program, not by start()

void report() noexcept {
    // Output still buffered goes first, so the report is never split.
    (void)detail::flush_output();
    if (console_mark) {
        const detail::report_line line =
            detail::make_report_line(static_cast<std::uint8_t>(process.exit_code),
                                     process.error_address);
        static constexpr unsigned char line_end[] = {'\r', '\n'};
        // Straight to the handle, past the stream; a failure here has
        // nowhere left to go.
        (void)os::write_output(line.data(), line.size());
        (void)os::write_output(line_end, sizeof line_end);
    }
    process.error_address = 0;
}

// finish_site is 0 when a run-time error is already pending.
[[noreturn]] void end_sequence(std::uint32_t finish_site) {
    if (process.error_address != 0) report();
    // A result line that cannot be written out is a failure, not a success:
    // report it at finish rather than exit 0 with the line lost.
    if (const int error = detail::flush_output(); error != 0 && finish_site != 0) {
        process.exit_code = static_cast<std::uint8_t>(error);
        process.error_address = finish_site;
        report();
    }
    os::exit_process(process.exit_code);
}

}  // namespace

void mark_console_program() noexcept { console_mark = true; }

void start() noexcept {
    io_result = 0;
    process = process_state{};
    detail::reset_input();
    detail::reset_output();
    os::prepare_process();
}

void check_io() {
    if (io_result == 0) return;
    run_error(static_cast<std::uint8_t>(io_result),
              os::code_address(__builtin_return_address(0)));
}

void run_error(std::uint8_t number, std::uint32_t address) {
    process.exit_code = number;
    // 0 would mean "nothing pending" and lose the report.
    process.error_address = address != 0 ? address : 1;
    end_sequence(0);
}

void finish() { end_sequence(os::code_address(__builtin_return_address(0))); }

}  // namespace numio
