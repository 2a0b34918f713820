// SPDX-License-Identifier: MIT
// numio_shell_list DIR COLUMN: writes into DIR the runs that COLUMN of the
// environment table asks for (wine: from a Unix shell; console: at a
// terminal), for tests/windows/shell_runs.sh to make: each run's input as
// KEY.in (as keys to type, at a terminal) and a line
// "KEY PROGRAM SOURCE SINK" in DIR/runs.
// Then it says so in DIR/listed and stays until its standard input ends:
// Wine's server, and the session it started apart from the runs, stay up
// for the runs meanwhile.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "cases.h"
#include "shell_runs.h"

namespace {

bool write_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const bool console = argc == 3 && std::strcmp(argv[2], "console") == 0;
    if (argc != 3 || (!console && std::strcmp(argv[2], "wine") != 0)) {
        std::fputs("usage: numio_shell_list DIR wine|console\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    std::string runs;
    std::set<std::string> listed;
    for (const cases::environment_row& environment : cases::environments) {
        const int status = console ? environment.status.console : environment.status.wine;
        if (status == cases::not_on_this_system) continue;
        if (!shell_runs::reason_left_out(environment.in, environment.out).empty()) continue;
        for (const cases::program_inputs& tested : cases::inputs) {
            const std::string bytes = cases::bytes_given(environment.input, tested).bytes;
            const std::string key =
                shell_runs::key(tested.tested, bytes, environment.in, environment.out);
            if (!listed.insert(key).second) continue;
            const bool typed = environment.in == cases::source::terminal;
            if (!write_file(directory + "/" + key + ".in",
                            typed ? shell_runs::keys_typed(bytes) : bytes)) {
                std::perror(key.c_str());
                return 1;
            }
            runs += key + " " + cases::name_of(tested.tested) + " " +
                    shell_runs::name_of(environment.in) + " " +
                    shell_runs::name_of(environment.out) + "\n";
        }
    }
    if (!write_file(directory + "/runs", runs) || !write_file(directory + "/listed", "")) {
        std::perror(directory.c_str());
        return 1;
    }
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
