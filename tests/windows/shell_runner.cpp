// SPDX-License-Identifier: MIT
// The runner of Wine from a Unix shell and at a terminal: the runs are made
// by tests/windows/shell_runs.sh, on the host, which then starts these
// tests; a run here reads what that one left in the runs' directory
// (NUMIO_SHELL_RUNS):
// its status, what reached its output and its standard error, Wine's own
// messages kept apart.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runner.h"
#include "shell_runs.h"

namespace {

bool read_file(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    (void)std::fclose(file);
    return true;
}

// Set by shell_runs.sh, which starts these tests; empty when they were
// started otherwise, and then no run is found.
std::string runs_directory() {
    const char* directory = std::getenv("NUMIO_SHELL_RUNS");
    return directory != nullptr ? directory : "";
}

void erase_all(std::string& text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

// How the console echoes a typed line as it reads it: a control byte as a
// caret and a letter, Enter as CR LF.
std::string echo_of(std::string_view line) {
    std::string shown;
    for (const char byte : line) {
        if (static_cast<unsigned char>(byte) < 0x20) {
            shown += '^';
            shown += static_cast<char>(byte + '@');
        } else {
            shown += byte;
        }
    }
    return shown + "\r\n";
}

constexpr std::string_view ended_mark = "[ended]";

// What the program put on the console's screen, from what the terminal
// showed: up to the mark that the shell writes once the program has ended,
// without the console's cursor hiding and showing around each update, and
// without its echo of the lines the program read.
std::string written_to_console(std::string screen, std::string_view typed, std::string& error) {
    const std::size_t ended = screen.find(ended_mark);
    if (ended == std::string::npos) {
        error += "the terminal never showed the end of the program";
    } else if (ended + ended_mark.size() != screen.size()) {
        error += "after the program ended, the terminal showed " +
                 ::testing::PrintToString(screen.substr(ended + ended_mark.size()));
    }
    screen.resize(std::min(ended, screen.size()));
    erase_all(screen, "\x1b[?25l");
    erase_all(screen, "\x1b[?25h");
    std::string_view lines = typed;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\r');
        const std::string echo = echo_of(lines.substr(0, end));
        if (screen.compare(0, echo.size(), echo) != 0) break;
        screen.erase(0, echo.size());
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    // The console shows text in its code page, and the report's zero byte
    // as '?': put back, so that the report is held to every other byte.
    constexpr std::string_view report_head = "Runtime error";
    constexpr std::size_t zero_at = 29;
    if (screen.compare(0, report_head.size(), report_head) == 0 &&
        screen.compare(zero_at, 3, "?\r\n") == 0) {
        screen[zero_at] = '\0';
    }
    return screen;
}

}  // namespace

namespace runner {

// The runs are over when these tests start: a run's own limit is
// shell_runs.sh's.
constinit const std::chrono::milliseconds hang_limit = std::chrono::seconds(60);

outcome run(cases::program tested, std::string_view bytes, cases::source from, cases::sink to,
            std::chrono::milliseconds) {
    const std::string stem = runs_directory() + "/" + shell_runs::key(tested, bytes, from, to);
    outcome result;
    std::string status;
    if (!read_file(stem + ".status", status)) {
        ADD_FAILURE() << "no run recorded in " << stem
                      << ".status: shell_runs.sh makes the runs, then starts these tests";
        return result;
    }
    result.timed_out = status.rfind("timed out", 0) == 0;
    result.exited = !result.timed_out;
    result.status = std::atoi(status.c_str());
    (void)read_file(stem + ".err", result.error);
    std::string wine_messages;
    if (read_file(stem + ".wine", wine_messages) && result.status != 0 && !wine_messages.empty()) {
        std::printf("Wine's own messages:\n%s", wine_messages.c_str());
    }
    if (to == cases::sink::terminal) {
        std::string screen;
        (void)read_file(stem + ".screen", screen);
        const std::string typed =
            from == cases::source::terminal ? shell_runs::keys_typed(bytes) : std::string();
        result.output = written_to_console(screen, typed, result.error);
    } else if (to == cases::sink::file || to == cases::sink::pipe) {
        (void)read_file(stem + ".out", result.output);
    }
    return result;
}

std::string reason_left_out(cases::source from, cases::sink to) {
    return shell_runs::reason_left_out(from, to);
}

}  // namespace runner
