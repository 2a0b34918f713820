// SPDX-License-Identifier: MIT
#include "fake_os.h"

#include <algorithm>
#include <cstring>

namespace fake {
namespace {

system current;
bool end_given = false;

}  // namespace

system& os() { return current; }

void reset() {
    current = system{};
    end_given = false;
}

std::string written() {
    std::string all;
    for (const system::write_call& call : current.writes) {
        if (call.error == 0) all += call.bytes;
    }
    return all;
}

int run_to_exit(const std::function<void()>& body) {
    try {
        body();
    } catch (const process_exit& exit) {
        return exit.status;
    }
    return -1;  // the body returned: no end sequence ran
}

}  // namespace fake

namespace numio::os {

// What it does on a system, the program tests see there; over the fake
// there is nothing to prepare.
void prepare_process() noexcept {}

bool standard_input_available() noexcept {
    ++fake::current.input_opens;
    if (fake::current.input_available.empty()) return true;
    const bool available = fake::current.input_available.front();
    fake::current.input_available.pop_front();
    return available;
}

transfer read_input(unsigned char* block, std::size_t size) noexcept {
    fake::current.read_sizes.push_back(size);
    const auto end_of_data = []() -> transfer {
        if (fake::end_given) ++fake::current.reads_after_end;
        fake::end_given = true;
        return {0, 0};
    };
    if (fake::current.reads.empty()) return end_of_data();
    fake::read_step step = fake::current.reads.front();
    fake::current.reads.pop_front();
    if (step.error != 0) return {0, step.error};
    if (step.bytes.empty()) return end_of_data();
    const std::size_t count = std::min(size, step.bytes.size());
    std::memcpy(block, step.bytes.data(), count);
    if (count < step.bytes.size()) {
        // The rest of a step larger than the request waits for the next one.
        fake::current.reads.push_front({step.bytes.substr(count), 0});
    }
    return {count, 0};
}

output_kind standard_output_kind() noexcept {
    ++fake::current.output_opens;
    if (fake::current.output_kinds.empty()) return fake::current.output_kind;
    const output_kind kind = fake::current.output_kinds.front();
    fake::current.output_kinds.pop_front();
    return kind;
}

void release_standard_output() noexcept { ++fake::current.releases; }

int write_output(const unsigned char* bytes, std::size_t size) noexcept {
    int error = 0;
    if (!fake::current.write_errors.empty()) {
        error = fake::current.write_errors.front();
        fake::current.write_errors.pop_front();
    }
    fake::current.writes.push_back(
        {std::string(reinterpret_cast<const char*>(bytes), size), error});
    return error;
}

// Not the address itself, so that a report shows whether its address came
// through here; never 0, which stands for no run-time error.
std::uint32_t code_address(const void* address) noexcept {
    std::uint32_t answer =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)) ^ 0xA5A5'0000U;
    if (answer == 0) answer = 1;
    fake::current.code_addresses.push_back(answer);
    return answer;
}

void exit_process(int status) { throw fake::process_exit{status}; }

}  // namespace numio::os
