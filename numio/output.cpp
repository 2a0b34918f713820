// SPDX-License-Identifier: MIT
// Standard output: opening, the 128-byte buffer, write_integer, end_line.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numio/internal.h"
#include "numio/numio.h"
#include "numio/os.h"

namespace numio {
namespace {

constexpr std::size_t buffer_size = 128;

struct output_stream {
    bool open;
    bool character_device;  // fixed when opened: lines go out at end_line
    std::size_t count;      // 0 to 127 between operations
    unsigned char buffer[buffer_size];
};

// Closed from the load on, as start() leaves it.
constinit output_stream out{};

bool open_output() noexcept {
    detail::prepare_process_once();
    const os::output_kind kind = os::standard_output_kind();
    if (kind == os::output_kind::absent || kind == os::output_kind::unknown) {
        if (kind == os::output_kind::unknown) os::release_standard_output();
        detail::record(output_unavailable);
        return false;
    }
    out.open = true;
    out.character_device = kind == os::output_kind::character_device;
    out.count = 0;
    return true;
}

// The buffer is empty afterwards whatever the outcome: bytes of a failed
// write are not kept for another try.
int write_out() noexcept {
    if (out.count == 0) return 0;
    const std::size_t size = out.count;
    out.count = 0;
    return os::write_output(out.buffer, size);
}

void append(const unsigned char* bytes, std::size_t size) noexcept {
    if (!out.open && !open_output()) return;
    for (;;) {
        const std::size_t room = buffer_size - out.count;
        if (size < room) {
            std::memcpy(out.buffer + out.count, bytes, size);
            out.count += size;
            return;
        }
        // A buffer that becomes full goes out at once, as one 128-byte write.
        std::memcpy(out.buffer + out.count, bytes, room);
        out.count = buffer_size;
        bytes += room;
        size -= room;
        if (const int error = write_out(); error != 0) {
            detail::record(error);
            return;
        }
    }
}

}  // namespace

// The bytes of the buffer past count are never read, so they stay: a start
// is a few stores, not a clearing of the whole buffer.
void detail::reset_output() noexcept {
    out.open = false;
    out.character_device = false;
    out.count = 0;
}

int detail::flush_output() noexcept { return out.open ? write_out() : 0; }

void write_integer(std::int32_t value) {
    unsigned char text[11];
    std::size_t first = sizeof text;
    // Unsigned magnitude: the smallest value needs no case of its own.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0U - magnitude;
    do {
        text[--first] = static_cast<unsigned char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) text[--first] = '-';
    append(text + first, sizeof text - first);
}

void end_line() {
    static constexpr unsigned char line_end[] = {'\r', '\n'};
    append(line_end, sizeof line_end);
    if (out.open && out.character_device) {
        if (const int error = write_out(); error != 0) detail::record(error);
    }
}

}  // namespace numio
