// SPDX-License-Identifier: MIT
#include "programs.h"

namespace bench {

// The command line, label and role of each program, as shared objects that the rest of the runner
// reads and that main may alter before it asks for the cases.
program no_library{"no-library floor", {NUMIO_BENCH_NO_LIBRARY}, role::floor};
// The same floor once more: its ratio to itself is how far noise alone
// moves a start-up ratio.
program no_library_again{"no-library floor again", {NUMIO_BENCH_NO_LIBRARY}, role::floor};
program empty_musl{"empty program, musl", {NUMIO_BENCH_EMPTY_MUSL}, role::floor};
program empty_system{"empty program, glibc", {NUMIO_BENCH_EMPTY}, role::floor};
program read_floor{"128-byte read floor", {NUMIO_BENCH_READ_FLOOR}, role::floor};
program paced_floor{"paced read floor", {NUMIO_BENCH_PACED_FLOOR}, role::floor};
program digitsum{"digitsum", {NUMIO_BENCH_DIGITSUM}, role::ours};
program listmax{"listmax", {NUMIO_BENCH_LISTMAX}, role::ours};
program max3{"max3", {NUMIO_BENCH_MAX3}, role::ours};
// This and the next two have an empty argv, so built() is false until main fills it from
// --portable, --swar or --before.
program listmax_portable{"listmax, portable build", {}, role::ours};
program listmax_words{"listmax, word kernel", {}, role::ours};
program listmax_before{"listmax before", {}, role::ours};
program scanf_peer{"scanf peer", {NUMIO_BENCH_SCANF_PEER}, role::floor};
program iostream_peer{"iostream peer", {NUMIO_BENCH_IOSTREAM_PEER}, role::floor};
// A bare name, unlike the compiled-in paths: the launcher looks it up in PATH.
program awk_peer{"awk peer", {"awk", "-f", NUMIO_BENCH_AWK_PEER}, role::foreign};
program pipe_filler{"pipe filler", {NUMIO_BENCH_PIPE_FILLER}, role::floor};

}  // namespace bench
