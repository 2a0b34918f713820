// SPDX-License-Identifier: MIT
#include "shell_runs.h"

#include <cstdint>
#include <cstdio>

namespace shell_runs {

// These words end up in the file names built by key and in the space-separated lines of DIR/runs,
// so a word must hold no space. The switch covers the enumerators without a default; "?" is left
// for a value outside them.
const char* name_of(cases::source from) {
    using cases::source;
    switch (from) {
        case source::file: return "file";
        case source::pipe: return "pipe";
        case source::open_pipe: return "open_pipe";
        case source::null_device: return "null_device";
        case source::absent: return "absent";
        case source::null_handle: return "null_handle";
        case source::write_only: return "write_only";
        case source::terminal: return "terminal";
    }
    return "?";
}

const char* name_of(cases::sink to) {
    using cases::sink;
    switch (to) {
        case sink::file: return "file";
        case sink::pipe: return "pipe";
        case sink::terminal: return "terminal";
        case sink::null_device: return "null_device";
        case sink::full_device: return "full_device";
        case sink::absent: return "absent";
        case sink::pipe_without_reader: return "pipe_without_reader";
        case sink::limited_file: return "limited_file";
        case sink::socket: return "socket";
        case sink::directory: return "directory";
        case sink::unknown_kind: return "unknown_kind";
        case sink::read_only: return "read_only";
    }
    return "?";
}

// The lister and the runner each compute this separately, so equal arguments must give equal text
// in both programs. The lister writes a key once and skips repeats.
std::string key(cases::program tested, std::string_view bytes, cases::source from, cases::sink to) {
    // FNV-1a: the rows give each program few inputs, and a name is needed,
    // not a secret.
    std::uint32_t hash = 2166136261U;
    for (const char byte : bytes) {
        // Without the cast, a byte from 0x80 up would sign-extend where char is signed and change
        // the upper bits of the hash too. Empty input leaves the starting value, 811C9DC5.
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619U;
    }
    // Eight hexadecimal digits and the terminating null.
    char digits[9];
    (void)std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(hash));
    return std::string(cases::name_of(tested)) + "." + name_of(from) + "." + name_of(to) + "." +
           digits;
}

std::string reason_left_out(cases::source from, cases::sink to) {
    using cases::sink;
    using cases::source;
    if (from == source::open_pipe) return "shell_runs.sh feeds each run its input before the start";
    if (from == source::null_handle || to == sink::unknown_kind) {
        return "a shell gives a program descriptors, never a Windows handle";
    }
    if (to == sink::socket) return "a shell makes no stream socket";
    if (to == sink::limited_file) {
        return "a shell's file-size limit counts blocks, not the one byte this row needs";
    }
    return "";
}

std::string keys_typed(std::string_view bytes) {
    std::string keys;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        keys += bytes[at];
        // The CR is already copied, so this skips its LF: "6\r\n" becomes "6\r". A lone CR or LF
        // stays, and compare shortens its range at the end of bytes.
        if (bytes.compare(at, 2, "\r\n") == 0) ++at;
    }
    return keys;
}

}  // namespace shell_runs
