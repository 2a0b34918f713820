// Runs the programs, the floors and the peers side by side and prints a
// table of ratios. The machine is noisy, so every figure is a median of
// ratios paired within one repetition, never an absolute time.
//
//   bench_runner DIR [REPETITIONS [PARTS]]
//
// DIR holds the inputs that bench_generate wrote; PARTS picks among
// instructions, throughput and startup (all by default). Program paths are
// compiled in by CMake.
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
#include <string>
#include <vector>

extern char** environ;

namespace {

struct program {
    std::string label;
    std::vector<std::string> argv;
};

const program empty{"empty static program", {NUMIO_BENCH_EMPTY}};
const program read_floor{"128-byte read floor", {NUMIO_BENCH_READ_FLOOR}};
const program digitsum{"digitsum", {NUMIO_BENCH_DIGITSUM}};
const program listmax{"listmax", {NUMIO_BENCH_LISTMAX}};
const program max3{"max3", {NUMIO_BENCH_MAX3}};
const program scanf_peer{"scanf peer", {NUMIO_BENCH_SCANF_PEER}};
const program iostream_peer{"iostream peer", {NUMIO_BENCH_IOSTREAM_PEER}};
const program awk_peer{"awk peer", {"awk", "-f", NUMIO_BENCH_AWK_PEER}};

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

std::string input_path(const std::string& name) { return dir + "/" + name; }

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

void check_output(const program& p, const std::string& input, const std::string& expected) {
    const std::string output = dir + "/output.txt";
    (void)timed_run(p, input, output);
    const std::string got = read_file(output);
    if (got != expected) {
        all_outputs_right = false;
        std::printf("WRONG OUTPUT: %s on %s printed \"%s\", expected \"%s\"\n", p.label.c_str(),
                    input.c_str(), got.c_str(), expected.c_str());
    }
}

// The count line of the large decimal input.
std::string value_count() {
    std::FILE* f = std::fopen(input_path("decimal.txt").c_str(), "rb");
    if (f == nullptr) fail("decimal.txt");
    char line[32] = {};
    if (std::fgets(line, sizeof line, f) == nullptr) line[0] = 0;
    std::fclose(f);
    return std::string(line, std::strcspn(line, "\r\n"));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- throughput: wall time over the read floor on the same file ----------

const char* const input_names[] = {"decimal", "crlf", "hex"};
constexpr int input_count = 3;

struct job {
    const program* p;
    int input;
};

struct throughput {
    // By label and input.
    std::map<std::string, std::map<int, double>> wall_ratio;
    std::map<std::string, std::map<int, double>> processor_ratio;
    double floor_seconds;
};

throughput measure_throughput(int repetitions) {
    // Each run is paired with a run of the floor on the same file right next
    // to it; the floor paired with itself shows how far the machine's noise
    // alone moves a ratio.
    const std::vector<job> jobs = {
        {&read_floor, 0}, {&listmax, 0},       {&listmax, 1},  {&listmax, 2},
        {&scanf_peer, 0}, {&iostream_peer, 0}, {&awk_peer, 0},
    };
    // Also a warm-up: every input is in the page cache before the clock runs.
    for (const job& j : jobs) {
        const std::string base = input_path(input_names[j.input]);
        if (j.p == &read_floor) {
            (void)timed_run(read_floor, base + ".txt", "/dev/null");
            continue;
        }
        check_output(*j.p, base + ".txt", read_file(base + ".expected"));
    }
    std::map<std::string, std::map<int, std::vector<double>>> wall;
    std::map<std::string, std::map<int, std::vector<double>>> processor;
    std::vector<double> floor_times;
    for (int r = 0; r < repetitions; ++r) {
        // Rotated each time, so that no program always follows the same one.
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const job& j = jobs[(k + static_cast<std::size_t>(r)) % jobs.size()];
            const std::string input = input_path(input_names[j.input]) + ".txt";
            // Which of the two goes first alternates: a run can be slowed by
            // the one before it.
            timing floor{};
            timing run{};
            if (r % 2 == 0) {
                floor = timed_run(read_floor, input, "/dev/null");
                run = timed_run(*j.p, input, "/dev/null");
            } else {
                run = timed_run(*j.p, input, "/dev/null");
                floor = timed_run(read_floor, input, "/dev/null");
            }
            wall[j.p->label][j.input].push_back(run.wall / floor.wall);
            processor[j.p->label][j.input].push_back(run.processor / floor.processor);
            if (j.input == 0) floor_times.push_back(floor.wall);
        }
        std::fprintf(stderr, "  throughput repetition %d of %d done\n", r + 1, repetitions);
    }
    throughput result{};
    for (const auto& [label, by_input] : wall) {
        for (const auto& [input, values] : by_input) {
            result.wall_ratio[label][input] = median(values);
            result.processor_ratio[label][input] = median(processor[label][input]);
        }
    }
    result.floor_seconds = median(floor_times);
    return result;
}

// ---- instructions per byte: callgrind, all at once -------------------------

std::map<std::string, std::map<int, double>> measure_instructions() {
    struct counted {
        job j;
        pid_t pid;
        std::string log;
    };
    const std::vector<job> jobs = {
        {&read_floor, 0}, {&listmax, 0},       {&listmax, 1},  {&listmax, 2},
        {&scanf_peer, 0}, {&iostream_peer, 0}, {&awk_peer, 0},
    };
    std::vector<counted> runs;
    // Instruction counts do not depend on the load, so the runs overlap.
    for (const job& j : jobs) {
        std::vector<std::string> argv = {"valgrind", "--tool=callgrind",
                                         "--callgrind-out-file=/dev/null"};
        argv.insert(argv.end(), j.p->argv.begin(), j.p->argv.end());
        const std::string input = input_path(input_names[j.input]) + "_small.txt";
        const std::string log = dir + "/callgrind_" + std::to_string(runs.size()) + ".log";
        runs.push_back({j, spawn(argv, input, "/dev/null", log), log});
    }
    std::map<std::string, std::map<int, double>> per_byte;
    for (counted& c : runs) {
        (void)await(c.pid);
        const std::string log = read_file(c.log);
        const std::size_t at = log.find("Collected : ");
        if (at == std::string::npos) {
            std::printf("callgrind gave no count for %s\n", c.j.p->label.c_str());
            continue;
        }
        const double instructions = std::strtod(log.c_str() + at + 12, nullptr);
        const long bytes = file_size(input_path(input_names[c.j.input]) + "_small.txt");
        per_byte[c.j.p->label][c.j.input] = instructions / static_cast<double>(bytes);
    }
    return per_byte;
}

// ---- start-up: batches of runs on a one-line input ------------------------

struct startup_case {
    const program* p;
    std::string input;
    std::string key;
};

std::map<std::string, double> measure_startup(int repetitions, int runs, double& empty_seconds) {
    const std::string one_line = input_path("one_line.txt");
    const std::vector<startup_case> cases = {
        {&empty, one_line, "empty"},
        {&read_floor, one_line, "read floor"},
        {&digitsum, one_line, "digitsum"},
        {&listmax, one_line, "listmax"},
        {&max3, one_line, "max3"},
        {&scanf_peer, one_line, "scanf"},
        {&iostream_peer, one_line, "iostream"},
        {&awk_peer, one_line, "awk"},
        {&listmax, input_path("count_huge.txt"), "count huge"},
        {&listmax, input_path("count_one.txt"), "count one"},
    };
    check_output(digitsum, one_line, "3\r\n");
    check_output(listmax, one_line, "0\r\n");
    check_output(max3, one_line, "67\r\n");
    check_output(listmax, input_path("count_huge.txt"), "8\r\n");
    check_output(listmax, input_path("count_one.txt"), "5\r\n");

    constexpr int rounds = 10;
    const int per_round = runs / rounds;
    std::map<std::string, std::vector<double>> totals;
    for (int r = 0; r < repetitions; ++r) {
        std::map<std::string, double> total;
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const startup_case& c =
                    cases[(k + static_cast<std::size_t>(round + r)) % cases.size()];
                const double start = now();
                for (int i = 0; i < per_round; ++i) {
                    (void)await(spawn(c.p->argv, c.input, "/dev/null", "/dev/null"));
                }
                total[c.key] += now() - start;
            }
        }
        for (const auto& [key, seconds] : total)
            totals[key].push_back(seconds);
        std::fprintf(stderr, "  start-up repetition %d of %d done\n", r + 1, repetitions);
    }
    std::map<std::string, double> ratio;
    for (const startup_case& c : cases) {
        std::vector<double> values;
        const std::string base = c.key.rfind("count", 0) == 0 ? "count one" : "empty";
        for (int r = 0; r < repetitions; ++r) {
            values.push_back(totals[c.key][static_cast<std::size_t>(r)] /
                             totals[base][static_cast<std::size_t>(r)]);
        }
        ratio[c.key] = median(values);
    }
    empty_seconds = median(totals["empty"]) / (per_round * rounds);
    return ratio;
}

// ---- the table ------------------------------------------------------------

void print_cell(const std::map<std::string, std::map<int, double>>& figures,
                const std::string& label, int input, const char* format) {
    const auto row = figures.find(label);
    if (row == figures.end() || row->second.count(input) == 0) {
        std::printf("%8s", "-");
        return;
    }
    std::printf(format, row->second.at(input));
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
    const auto wanted = [&](const char* part) { return parts.find(part) != std::string::npos; };
    constexpr int startup_runs = 1000;

    std::map<std::string, std::map<int, double>> instructions;
    throughput t{};
    if (wanted("instructions")) {
        std::fprintf(stderr, "bench: instructions (callgrind)\n");
        instructions = measure_instructions();
    }
    if (wanted("throughput")) {
        std::fprintf(stderr, "bench: throughput\n");
        t = measure_throughput(repetitions);
    }
    if (wanted("instructions") || wanted("throughput")) {
        std::printf(
            "\nThroughput, %s values from a file, output to /dev/null: wall time and "
            "processor time\n(user + system) over the 128-byte read floor on the same "
            "file, medians of %d paired runs;\nuser-space instructions per input byte "
            "from callgrind on the smaller files.\n\n",
            value_count().c_str(), repetitions);
        std::printf("%-20s %24s | %24s | %24s\n", "", "wall time / floor", "processor / floor",
                    "instructions / byte");
        std::printf("%-20s %8s%8s%8s | %8s%8s%8s | %8s%8s%8s\n", "", "LF", "CR LF", "hex", "LF",
                    "CR LF", "hex", "LF", "CR LF", "hex");
        for (const program* p : {&read_floor, &listmax, &scanf_peer, &iostream_peer, &awk_peer}) {
            std::printf("%-20s ", p->label.c_str());
            for (int i = 0; i < input_count; ++i)
                print_cell(t.wall_ratio, p->label, i, "%8.3f");
            std::printf(" | ");
            for (int i = 0; i < input_count; ++i) {
                print_cell(t.processor_ratio, p->label, i, "%8.3f");
            }
            std::printf(" | ");
            for (int i = 0; i < input_count; ++i)
                print_cell(instructions, p->label, i, "%8.2f");
            std::printf("\n");
        }
    }
    if (wanted("throughput")) {
        const long bytes = file_size(input_path("decimal.txt"));
        std::printf(
            "\nThe floor's own row pairs it with itself: how far noise alone moves a "
            "ratio.\nfloor: %.3f s for %.1f MB of decimal LF input, %.2f us per 128-byte "
            "read\n",
            t.floor_seconds, static_cast<double>(bytes) / 1e6,
            t.floor_seconds * 1e6 / (static_cast<double>(bytes) / 128.0));
    }
    if (wanted("startup")) {
        std::fprintf(stderr, "bench: start-up\n");
        double empty_seconds = 0;
        const auto startup = measure_startup(repetitions, startup_runs, empty_seconds);
        std::printf(
            "\nStart-up: %d runs on a one-line input over %d runs of the empty "
            "static program (median of %d)\n\n",
            startup_runs, startup_runs, repetitions);
        std::printf("%-22s %9s %14s  %s\n", "", "ratio", "peak RSS KiB", "measured on");
        const std::pair<const program*, const char*> rows[] = {
            {&empty, "empty"},
            {&read_floor, "read floor"},
            {&digitsum, "digitsum"},
            {&listmax, "listmax"},
            {&max3, "max3"},
            {&scanf_peer, "scanf"},
            {&iostream_peer, "iostream"},
            {&awk_peer, "awk"},
        };
        for (const auto& [p, key] : rows) {
            // Each on the largest input it meets here.
            const bool reads_values = p == &listmax || p == &read_floor || p == &scanf_peer ||
                                      p == &iostream_peer || p == &awk_peer;
            const char* input = reads_values ? "decimal.txt" : "one_line.txt";
            std::printf("%-22s %9.3f %14ld  %s\n", p->label.c_str(), startup.at(key),
                        peak_rss_kib(*p, input_path(input)), input);
        }
        std::printf("\nempty static program: %.0f us per run\n", empty_seconds * 1e6);
        std::printf("listmax, count 2147483647 over count 1 on the same short input: %.3f\n",
                    startup.at("count huge"));
        std::printf("(peak RSS: the program's own high-water mark, read as it exits)\n");
    }
    if (!all_outputs_right) {
        std::printf("\nSOME OUTPUTS WERE WRONG: see above\n");
        return 1;
    }
    return 0;
}
