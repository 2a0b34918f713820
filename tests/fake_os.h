// SPDX-License-Identifier: MIT
// A scripted stand-in for the platform layer: a test says what each request
// will give and reads back what numio asked the system for.
#ifndef NUMIO_TESTS_FAKE_OS_H
#define NUMIO_TESTS_FAKE_OS_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "numio/os.h"

namespace fake {

// One answer to a read request: bytes (at most the size asked for), or a
// failure with error. An empty step is the end of data.
struct read_step {
    std::string bytes;
    int error = 0;
};

struct system {
    // Standard input: whether each open attempt finds a handle (true once
    // the queue is empty), and the answers to requests in order (the end of
    // data once it is empty).
    std::deque<bool> input_available;
    std::deque<read_step> reads;

    // Standard output: the kind each open attempt finds (output_kind once
    // the queue is empty), and the outcome of each write (0 once empty).
    numio::os::output_kind output_kind = numio::os::output_kind::other;
    std::deque<numio::os::output_kind> output_kinds;
    std::deque<int> write_errors;

    // What numio did.
    int input_opens = 0;
    std::vector<std::size_t> read_sizes;
    int reads_after_end = 0;  // requests made after the end of data was given
    int output_opens = 0;
    int releases = 0;
    struct write_call {
        std::string bytes;
        int error;  // what the write was made to return
    };
    std::vector<write_call> writes;             // every write, failed ones included
    std::vector<std::uint32_t> code_addresses;  // every answer of code_address
};

system& os();

// Starts a fresh system for one test.
void reset();

// The bytes of every successful write, joined.
std::string written();

// Thrown by exit_process so that a test gets control back.
struct process_exit {
    int status;
};

// Runs body, which must end the process; returns the exit status.
int run_to_exit(const std::function<void()>& body);

}  // namespace fake

#endif
