// SPDX-License-Identifier: MIT
// Runs the programs, the floors and the peers side by side and prints tables
// of ratios. The machine is noisy, so every time is a median of ratios
// paired within one repetition, never an absolute time.
//
//   bench_runner DIR [REPETITIONS [PARTS]]
//
// DIR holds the inputs that bench_generate wrote; PARTS picks among
// instructions, throughput and startup (all by default). Program paths are
// compiled in by CMake; an empty path is a program this build has not got.
#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

enum class role {
    ours,     // one of the three programs: held to the image and memory targets
    floor,    // a floor or peer built here
    foreign,  // a system tool: its image is not ours to measure
};

struct program {
    std::string label;
    std::vector<std::string> argv;  // empty: not built here
    role what;
};

const program no_library{"no-library floor", {NUMIO_BENCH_NO_LIBRARY}, role::floor};
// The same floor once more: its ratio to itself is how far noise alone
// moves a start-up ratio.
const program no_library_again{"no-library floor again", {NUMIO_BENCH_NO_LIBRARY}, role::floor};
const program empty_musl{"empty program, musl", {NUMIO_BENCH_EMPTY_MUSL}, role::floor};
const program empty_system{"empty program, glibc", {NUMIO_BENCH_EMPTY}, role::floor};
const program read_floor{"128-byte read floor", {NUMIO_BENCH_READ_FLOOR}, role::floor};
const program digitsum{"digitsum", {NUMIO_BENCH_DIGITSUM}, role::ours};
const program listmax{"listmax", {NUMIO_BENCH_LISTMAX}, role::ours};
const program max3{"max3", {NUMIO_BENCH_MAX3}, role::ours};
const program scanf_peer{"scanf peer", {NUMIO_BENCH_SCANF_PEER}, role::floor};
const program iostream_peer{"iostream peer", {NUMIO_BENCH_IOSTREAM_PEER}, role::floor};
const program awk_peer{"awk peer", {"awk", "-f", NUMIO_BENCH_AWK_PEER}, role::foreign};

// What one of ours may take at most: its executable file, and its peak
// resident memory on the largest input it meets here (under 1 MiB, counted
// in whole KiB).
constexpr double image_limit_kib = 64;
constexpr double memory_limit_kib = 1023;

bool built(const program& p) { return !p.argv.empty() && !p.argv[0].empty(); }

// ---- every case, in one table ----------------------------------------------

enum class kind {
    // A file of many values: each run paired with a run of the baseline on the
    // same file; instructions on the file's small copy.
    large,
    // A one-line input: single runs interleaved with the baseline's, the
    // median of each; instructions of one run.
    startup,
    // listmax's count on the same short input: huge over the baseline's 1.
    count,
};

// The large inputs, in the order of the table's columns.
struct large_input {
    const char* file;
    const char* column;
};
const large_input large_inputs[] = {
    {"decimal", "LF"},       {"crlf", "CR LF"},       {"hex", "hex"},
    {"mixed_decimal", "LF"}, {"mixed_crlf", "CR LF"}, {"mixed_hex", "hex"},
};
constexpr int large_input_count = 6;
constexpr int uniform_columns = 3;  // then the mixed lengths

struct bench_case {
    kind what;
    const program* p;
    const char* input;  // in DIR, without ".txt"
    // What p must print on the input; nullptr: the input's ".expected" file;
    // "": not checked.
    const char* expected;
    // The case that every other case of its kind is a ratio to; paired with
    // itself it shows how far noise alone moves a ratio.
    bool baseline;
    // The targets: the largest ratio (wall time for a large input), and the
    // most instructions per input byte; 0 for none.
    double ratio_limit;
    double instructions_limit;
};

const bench_case cases[] = {
    // kind, program, input, what it prints, baseline, ratio limit, instructions limit
    {kind::large, &read_floor, "decimal", "", true, 0, 0},
    {kind::large, &listmax, "decimal", nullptr, false, 1.10, 0},
    {kind::large, &listmax, "crlf", nullptr, false, 1.10, 0},
    {kind::large, &listmax, "hex", nullptr, false, 1.10, 0},
    {kind::large, &listmax, "mixed_decimal", nullptr, false, 1.10, 5},
    {kind::large, &listmax, "mixed_crlf", nullptr, false, 1.10, 0},
    {kind::large, &listmax, "mixed_hex", nullptr, false, 1.10, 6},
    {kind::large, &scanf_peer, "decimal", nullptr, false, 0, 0},
    {kind::large, &iostream_peer, "decimal", nullptr, false, 0, 0},
    {kind::large, &awk_peer, "decimal", nullptr, false, 0, 0},

    {kind::startup, &no_library, "one_line", "", true, 0, 0},
    {kind::startup, &no_library_again, "one_line", "", false, 0, 0},
    {kind::startup, &empty_musl, "one_line", "", false, 0, 0},
    {kind::startup, &empty_system, "one_line", "", false, 0, 0},
    {kind::startup, &read_floor, "one_line", "", false, 0, 0},
    {kind::startup, &digitsum, "one_line", "3\r\n", false, 1.10, 0},
    {kind::startup, &listmax, "one_line", "0\r\n", false, 1.10, 0},
    {kind::startup, &max3, "one_line", "67\r\n", false, 1.10, 0},
    {kind::startup, &scanf_peer, "one_line", "", false, 0, 0},
    {kind::startup, &iostream_peer, "one_line", "", false, 0, 0},
    {kind::startup, &awk_peer, "one_line", "", false, 0, 0},

    {kind::count, &listmax, "count_one", "5\r\n", true, 0, 0},
    {kind::count, &listmax, "count_huge", "8\r\n", false, 1.10, 0},
};

std::vector<const bench_case*> cases_of(kind what) {
    std::vector<const bench_case*> found;
    for (const bench_case& c : cases) {
        if (c.what == what && built(*c.p)) found.push_back(&c);
    }
    return found;
}

const bench_case* baseline_of(kind what) {
    for (const bench_case* c : cases_of(what)) {
        if (c->baseline) return c;
    }
    return nullptr;
}

// Per case: one figure.
using figures = std::map<const bench_case*, double>;

// ---- processes ----------------------------------------------------------------

std::string dir;
bool all_outputs_right = true;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_runner: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string input_path(const std::string& name) { return dir + "/" + name + ".txt"; }
std::string small_path(const std::string& name) { return dir + "/" + name + "_small.txt"; }

std::string read_file(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail(path);
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) != 0)
        bytes.append(chunk, got);
    std::fclose(f);
    return bytes;
}

long file_size(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) fail(path);
    return static_cast<long>(s.st_size);
}

// The count on the first line of an input.
long value_count(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail(path);
    char line[32] = {};
    if (std::fgets(line, sizeof line, f) == nullptr) line[0] = 0;
    std::fclose(f);
    return std::strtol(line, nullptr, 10);
}

std::vector<char*> arguments(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& each : argv)
        pointers.push_back(const_cast<char*>(each.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Starts argv with the three standard streams opened on files; no shell in
// between.
pid_t spawn(const std::vector<std::string>& argv, const std::string& input,
            const std::string& output, const std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args = arguments(argv);
    pid_t pid = 0;
    const int error_code = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error_code != 0) {
        errno = error_code;
        fail(argv[0]);
    }
    return pid;
}

// Waits for pid; returns its exit status.
int await(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) fail("waitpid");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Wall time, and the processor time (user and system) that the run used:
// the second does not count the time a busy machine kept it waiting.
struct timing {
    double wall;
    double processor;
};

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

timing timed_run(const program& p, const std::string& input, const std::string& output) {
    const double start = now();
    const pid_t pid = spawn(p.argv, input, output, "/dev/null");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4");
    return {now() - start, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime)};
}

// Every case that has an expected output must print it; also a warm-up, so
// that every input is in the page cache before a clock runs.
void check_outputs(kind what) {
    const std::string output = dir + "/output.txt";
    for (const bench_case* c : cases_of(what)) {
        (void)timed_run(*c->p, input_path(c->input), output);
        if (c->expected != nullptr && *c->expected == 0) continue;
        const std::string expected = c->expected != nullptr
                                         ? std::string(c->expected)
                                         : read_file(dir + "/" + c->input + ".expected");
        const std::string got = read_file(output);
        if (got != expected) {
            all_outputs_right = false;
            std::printf("WRONG OUTPUT: %s on %s printed \"%s\", expected \"%s\"\n",
                        c->p->label.c_str(), c->input, got.c_str(), expected.c_str());
        }
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- throughput: a run over a run of the read floor on the same file ---------

struct throughput {
    figures wall;
    figures processor;
    double floor_seconds;  // of the baseline on its own input
};

throughput measure_throughput(int repetitions) {
    std::vector<const bench_case*> measured = cases_of(kind::large);
    const bench_case* const floor = baseline_of(kind::large);
    throughput result{};
    if (floor == nullptr) return result;
    check_outputs(kind::large);
    std::map<const bench_case*, std::vector<double>> wall;
    std::map<const bench_case*, std::vector<double>> processor;
    std::vector<double> floor_times;
    std::mt19937 order(20240601);
    for (int r = 0; r < repetitions; ++r) {
        // A new order each time, so that no case always follows the same one.
        std::shuffle(measured.begin(), measured.end(), order);
        for (const bench_case* c : measured) {
            const std::string input = input_path(c->input);
            // Which of the two goes first alternates: a run can be slowed by
            // the one before it.
            timing base{};
            timing run{};
            if (r % 2 == 0) {
                base = timed_run(*floor->p, input, "/dev/null");
                run = timed_run(*c->p, input, "/dev/null");
            } else {
                run = timed_run(*c->p, input, "/dev/null");
                base = timed_run(*floor->p, input, "/dev/null");
            }
            wall[c].push_back(run.wall / base.wall);
            processor[c].push_back(run.processor / base.processor);
            if (c == floor) floor_times.push_back(base.wall);
        }
        std::fprintf(stderr, "  throughput repetition %d of %d done\n", r + 1, repetitions);
    }
    for (const bench_case* c : measured) {
        result.wall[c] = median(wall[c]);
        result.processor[c] = median(processor[c]);
    }
    result.floor_seconds = median(floor_times);
    return result;
}

// ---- start-up: single runs, interleaved with the baseline's ----------------

struct startup {
    figures ratio;
    double baseline_seconds;  // one run of the baseline
};

// One run after another, every case in turn, so that all of them meet the
// same moments of a busy machine; a median of single runs is not moved by
// the few that a burst of load slows down. The order changes every turn: a
// run is slowed or sped up by the one before it.
startup measure_startup(kind what, int repetitions, int runs) {
    std::vector<const bench_case*> measured = cases_of(what);
    const bench_case* const base = baseline_of(what);
    startup result{};
    if (base == nullptr) return result;
    check_outputs(what);
    std::map<const bench_case*, std::vector<double>> ratios;
    std::vector<double> base_times;
    std::mt19937 order(20240601);
    for (int r = 0; r < repetitions; ++r) {
        std::map<const bench_case*, std::vector<double>> times;
        for (int i = 0; i < runs; ++i) {
            std::shuffle(measured.begin(), measured.end(), order);
            for (const bench_case* c : measured) {
                const double start = now();
                (void)await(spawn(c->p->argv, input_path(c->input), "/dev/null", "/dev/null"));
                times[c].push_back(now() - start);
            }
        }
        const double base_time = median(times[base]);
        for (const bench_case* c : measured)
            ratios[c].push_back(median(times[c]) / base_time);
        base_times.push_back(base_time);
        std::fprintf(stderr, "  start-up repetition %d of %d done\n", r + 1, repetitions);
    }
    for (const bench_case* c : measured)
        result.ratio[c] = median(ratios[c]);
    result.baseline_seconds = median(base_times);
    return result;
}

// ---- instructions: callgrind, all at once --------------------------------------

// User-space instructions of one run of each case: on the small copy of a
// large input, on the input itself otherwise.
figures measure_instructions() {
    struct counted {
        const bench_case* c;
        pid_t pid;
        std::string log;
    };
    std::vector<counted> runs;
    // Instruction counts do not depend on the load, so the runs overlap.
    for (const bench_case& c : cases) {
        if (c.what == kind::count || !built(*c.p)) continue;
        std::vector<std::string> argv = {"valgrind", "--tool=callgrind",
                                         "--callgrind-out-file=/dev/null"};
        argv.insert(argv.end(), c.p->argv.begin(), c.p->argv.end());
        const std::string input = c.what == kind::large ? small_path(c.input) : input_path(c.input);
        const std::string log = dir + "/callgrind_" + std::to_string(runs.size()) + ".log";
        runs.push_back({&c, spawn(argv, input, "/dev/null", log), log});
    }
    figures counts;
    for (counted& each : runs) {
        (void)await(each.pid);
        const std::string log = read_file(each.log);
        const std::size_t at = log.find("Collected : ");
        if (at == std::string::npos) {
            std::printf("callgrind gave no count for %s on %s\n", each.c->p->label.c_str(),
                        each.c->input);
            continue;
        }
        counts[each.c] = std::strtod(log.c_str() + at + 12, nullptr);
    }
    return counts;
}

// ---- memory and image size ------------------------------------------------------

// The peak resident memory of p's own image, in KiB. The rusage of a child
// counts the memory of the process it was started from as well, so the
// child is stopped on its way out and its own high-water mark read.
long peak_rss_kib(const program& p, const std::string& input) {
    std::vector<char*> args = arguments(p.argv);
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) fail(input);
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in);
    close(out);
    int status = 0;
    long peak = -1;
    waitpid(pid, &status, 0);  // stopped at the exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
            const std::string proc = read_file("/proc/" + std::to_string(pid) + "/status");
            const std::size_t at = proc.find("VmHWM:");
            if (at != std::string::npos) peak = std::strtol(proc.c_str() + at + 6, nullptr, 10);
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        ptrace(PTRACE_CONT, pid, nullptr, WSTOPSIG(status));
    }
    return peak;
}

// An executable's size: of its file, and of what its loadable segments take
// in memory (read from its ELF program headers); -1 when unknown.
struct image_size {
    long file;
    long loaded;
};

image_size image_of(const program& p) {
    if (p.what == role::foreign) return {-1, -1};
    const std::string bytes = read_file(p.argv[0]);
    long loaded = -1;
    Elf64_Ehdr header{};
    if (bytes.size() >= sizeof header && bytes.compare(0, SELFMAG, ELFMAG) == 0 &&
        bytes[EI_CLASS] == ELFCLASS64) {
        std::memcpy(&header, bytes.data(), sizeof header);
        loaded = 0;
        for (unsigned i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment{};
            const std::size_t at = header.e_phoff + i * std::size_t{header.e_phentsize};
            if (at + sizeof segment > bytes.size()) break;
            std::memcpy(&segment, bytes.data() + at, sizeof segment);
            if (segment.p_type == PT_LOAD) loaded += static_cast<long>(segment.p_memsz);
        }
    }
    return {static_cast<long>(bytes.size()), loaded};
}

// ---- the tables -------------------------------------------------------------------

struct results {
    figures instructions;  // of one run
    throughput large;
    startup start;
    startup count;
    std::map<const program*, std::string> memory_input;  // the largest input it meets
    std::map<const program*, long> memory_kib;
};

bool found(const figures& f, const bench_case* c, double& value) {
    const auto at = f.find(c);
    if (at == f.end()) return false;
    value = at->second;
    return true;
}

// A figure in a column of width characters, or "-" when there is none.
void print_cell(bool have, double value, int width, int decimals) {
    if (have) {
        std::printf("%*.*f", width, decimals, value);
    } else {
        std::printf("%*s", width, "-");
    }
}

// The large case of p on the input of column i, if any.
const bench_case* large_case(const program* p, int i) {
    for (const bench_case* c : cases_of(kind::large)) {
        if (c->p == p && std::strcmp(c->input, large_inputs[i].file) == 0) return c;
    }
    return nullptr;
}

// The programs of a kind's cases, each once, in the table's order.
std::vector<const program*> programs_of(kind what) {
    std::vector<const program*> found_programs;
    for (const bench_case* c : cases_of(what)) {
        if (std::find(found_programs.begin(), found_programs.end(), c->p) == found_programs.end())
            found_programs.push_back(c->p);
    }
    return found_programs;
}

bool instructions_per_byte(const results& r, const bench_case* c, double& value) {
    if (!found(r.instructions, c, value)) return false;
    value /= static_cast<double>(file_size(small_path(c->input)));
    return true;
}

// One figure for each large case: a row per program, a column per input.
template <typename FigureOf>
void print_large_block(const char* title, FigureOf figure_of, int decimals) {
    std::printf("%s\n", title);
    for (const program* p : programs_of(kind::large)) {
        std::printf("  %-22s", p->label.c_str());
        for (int i = 0; i < large_input_count; ++i) {
            if (i == uniform_columns) std::printf("  |");
            const bench_case* c = large_case(p, i);
            double value = 0;
            const bool have = c != nullptr && figure_of(c, value);
            print_cell(have, value, 8, decimals);
        }
        std::printf("\n");
    }
}

void print_large_table(const results& r, int repetitions, bool timed, bool counted) {
    std::printf(
        "\nThroughput: %ld values from a file, output to /dev/null; times over the 128-byte "
        "read floor\non the same file, medians of %d paired runs (the floor's own row pairs it "
        "with itself:\nhow far noise alone moves a ratio); user-space instructions from "
        "callgrind on copies\nof %ld values.\n\n",
        value_count(input_path("decimal")), repetitions, value_count(small_path("decimal")));
    std::printf("  %-22s%24s  |%24s\n", "", "values of all 32 bits", "mixed lengths");
    std::printf("  %-22s", "");
    for (int i = 0; i < large_input_count; ++i) {
        if (i == uniform_columns) std::printf("  |");
        std::printf("%8s", large_inputs[i].column);
    }
    std::printf("\n  %-22s", "bytes / value");
    for (int i = 0; i < large_input_count; ++i) {
        if (i == uniform_columns) std::printf("  |");
        const std::string path = small_path(large_inputs[i].file);
        print_cell(true,
                   static_cast<double>(file_size(path)) /
                       static_cast<double>(std::max(1L, value_count(path))),
                   8, 2);
    }
    std::printf("\n");
    if (timed) {
        print_large_block(
            "wall time / floor",
            [&](const bench_case* c, double& v) { return found(r.large.wall, c, v); }, 3);
        print_large_block(
            "processor time / floor",
            [&](const bench_case* c, double& v) { return found(r.large.processor, c, v); }, 3);
    }
    if (counted) {
        print_large_block(
            "instructions / byte",
            [&](const bench_case* c, double& v) { return instructions_per_byte(r, c, v); }, 2);
        print_large_block(
            "instructions / value",
            [&](const bench_case* c, double& v) {
                if (!found(r.instructions, c, v)) return false;
                v /= static_cast<double>(std::max(1L, value_count(small_path(c->input))));
                return true;
            },
            1);
    }
    if (timed) {
        const double bytes = static_cast<double>(file_size(input_path("decimal")));
        std::printf("floor: %.3f s for %.1f MB of decimal LF input, %.2f us per 128-byte read\n",
                    r.large.floor_seconds, bytes / 1e6,
                    r.large.floor_seconds * 1e6 / (bytes / 128.0));
    }
}

void print_startup_table(const results& r, int repetitions, int runs, bool timed) {
    std::printf(
        "\nStart-up on a one-line input: the median of %d single runs over that of the "
        "no-library floor,\nall interleaved; the median of %d such ratios. User-space "
        "instructions of one run (callgrind\ncounts a block when it ends: the floor's three "
        "instructions, whose last ends the process,\nshow as 0). Peak resident memory on the "
        "largest input the program meets here; the size\nof the executable file and of its "
        "loaded segments.\n\n",
        runs, repetitions);
    std::printf("  %-22s %8s %12s %9s %9s %9s  %s\n", "", "ratio", "instructions", "RSS KiB",
                "file KiB", "load KiB", "RSS on");
    for (const bench_case* c : cases_of(kind::startup)) {
        double value = 0;
        std::printf("  %-22s ", c->p->label.c_str());
        const bool timed_here = found(r.start.ratio, c, value);
        print_cell(timed_here, value, 8, 3);
        std::printf(" ");
        const bool counted_here = found(r.instructions, c, value);
        print_cell(counted_here, value, 12, 0);
        const auto memory = r.memory_kib.find(c->p);
        std::printf(" ");
        print_cell(memory != r.memory_kib.end(),
                   memory != r.memory_kib.end() ? static_cast<double>(memory->second) : 0, 9, 0);
        const image_size image = image_of(*c->p);
        std::printf(" ");
        print_cell(image.file >= 0, static_cast<double>(image.file) / 1024, 9, 1);
        std::printf(" ");
        print_cell(image.loaded >= 0, static_cast<double>(image.loaded) / 1024, 9, 1);
        const auto on = r.memory_input.find(c->p);
        std::printf("  %s\n", on != r.memory_input.end() ? on->second.c_str() : "-");
    }
    if (!timed) return;
    std::printf("no-library floor: %.0f us per run\n", r.start.baseline_seconds * 1e6);
    for (const bench_case* c : cases_of(kind::count)) {
        double value = 0;
        if (!c->baseline && found(r.count.ratio, c, value))
            std::printf("listmax, count 2147483647 over count 1 on the same short input: %.3f\n",
                        value);
    }
}

void print_target(const std::string& what, bool have, double value, double limit,
                  const char* unit) {
    if (!have) {
        std::printf("  %-54s %9s      not measured\n", what.c_str(), "-");
        return;
    }
    std::printf("  %-54s %9.3f  %s %g%s\n", what.c_str(), value,
                value <= limit ? "met, at most" : "MISSED, over", limit, unit);
}

// Every target of the table, against this run's own figures.
void print_targets(const results& r) {
    std::printf("\nTargets\n");
    for (const bench_case& c : cases) {
        if (!built(*c.p)) continue;
        const std::string name = c.p->label + " on " + c.input;
        double value = 0;
        if (c.ratio_limit > 0) {
            const figures& ratios = c.what == kind::large     ? r.large.wall
                                    : c.what == kind::startup ? r.start.ratio
                                                              : r.count.ratio;
            const char* over = c.what == kind::large     ? ": wall time / floor"
                               : c.what == kind::startup ? ": start-up / no-library floor"
                                                         : ": over count 1";
            const bool have = found(ratios, &c, value);
            print_target(name + over, have, value, c.ratio_limit, "");
        }
        if (c.instructions_limit > 0) {
            const bool have = instructions_per_byte(r, &c, value);
            print_target(name + ": instructions / byte", have, value, c.instructions_limit, "");
        }
    }
    for (const program* p : programs_of(kind::startup)) {
        if (p->what != role::ours) continue;
        const image_size image = image_of(*p);
        print_target(p->label + ": executable file, KiB", image.file >= 0,
                     static_cast<double>(image.file) / 1024, image_limit_kib, " KiB");
        const auto memory = r.memory_kib.find(p);
        print_target(p->label + ": peak resident memory, KiB", memory != r.memory_kib.end(),
                     memory != r.memory_kib.end() ? static_cast<double>(memory->second) : 0,
                     memory_limit_kib, " KiB");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: bench_runner DIR [REPETITIONS [PARTS]]\n"
                     "PARTS: any of instructions,throughput,startup (default all)\n");
        return 2;
    }
    dir = argv[1];
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string parts = argc > 3 ? argv[3] : "instructions,throughput,startup";
    const bool counted = parts.find("instructions") != std::string::npos;
    const bool timed_large = parts.find("throughput") != std::string::npos;
    const bool timed_startup = parts.find("startup") != std::string::npos;
    constexpr int startup_runs = 1000;

    results r{};
    if (counted) {
        std::fprintf(stderr, "bench: instructions (callgrind)\n");
        r.instructions = measure_instructions();
    }
    if (timed_large) {
        std::fprintf(stderr, "bench: throughput\n");
        r.large = measure_throughput(repetitions);
    }
    if (timed_startup) {
        std::fprintf(stderr, "bench: start-up\n");
        r.start = measure_startup(kind::startup, repetitions, startup_runs);
        r.count = measure_startup(kind::count, repetitions, startup_runs);
    }
    // Peak memory of each program on the largest input among its cases.
    for (const bench_case& c : cases) {
        if (!built(*c.p) || c.what == kind::count) continue;
        const auto known = r.memory_input.find(c.p);
        if (known == r.memory_input.end() ||
            file_size(input_path(c.input)) > file_size(input_path(known->second)))
            r.memory_input[c.p] = c.input;
    }
    for (const auto& [p, input] : r.memory_input)
        r.memory_kib[p] = peak_rss_kib(*p, input_path(input));

    std::printf("\nThe programs are linked against %s.\n", NUMIO_BENCH_PROGRAMS_LINKED);
    if (counted || timed_large) print_large_table(r, repetitions, timed_large, counted);
    print_startup_table(r, repetitions, startup_runs, timed_startup);
    print_targets(r);
    if (!all_outputs_right) {
        std::printf("\nSOME OUTPUTS WERE WRONG: see above\n");
        return 1;
    }
    return 0;
}
