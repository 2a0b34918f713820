// SPDX-License-Identifier: MIT
// User-space instructions of one run of each case, from callgrind, and the
// input path's share of them in numio's programs.
#pragma once

#include <span>
#include <string>

#include "cases.h"

namespace bench {

// Every token that numio reads goes through this one out-of-line function,
// a call a token; inclusive, its count holds the whole input path.
constexpr const char* reader_function = "numio::read_integer";

void count_instructions(std::span<bench_case> cases, const std::string& dir);

}  // namespace bench
