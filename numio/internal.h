// SPDX-License-Identifier: MIT
// What the parts of numio share among themselves; never installed.
#ifndef NUMIO_INTERNAL_H
#define NUMIO_INTERNAL_H

#include <cstdint>

#include "numio/numio.h"

namespace numio::detail {

// A failure replaces whatever code was pending.
inline void record(std::int32_t code) noexcept { io_result = code; }

// Back to the state of a process that has not touched its streams.
void reset_input() noexcept;
void reset_output() noexcept;

// Where the last failed check stands in the source, for a debugger: a hash
// of the file's name, and the line.
extern volatile std::uint32_t failed_check_file;
extern volatile unsigned failed_check_line;

// Prepares the process (os::prepare_process) unless start() or an earlier
// call did: the first open of a stream and the report call it, so that a
// program that never calls start() is prepared all the same, and one that
// does is prepared once.
void prepare_process_once() noexcept;

// numio's end when the process leaves through exit() or a return from main
// without finish or run_error: what is still buffered is written out, and
// a failed write ends the process as it does at finish, with a report and
// the code's low 8 bits. After an end sequence it does nothing. The system
// seam calls it as the process ends; the tests over the fake call it.
void end_at_exit();

// Writes out what standard output holds; 0, or the code of the failed write.
int flush_output() noexcept;

}  // namespace numio::detail

#endif
