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

// Writes out what standard output holds; 0, or the code of the failed write.
int flush_output() noexcept;

}  // namespace numio::detail

#endif
