// SPDX-License-Identifier: MIT
// Peak resident memory of each program of the start-up table, on the
// largest input among its cases.
#pragma once

#include <span>
#include <string>

#include "cases.h"

namespace bench {

void measure_memory(std::span<bench_case> cases, const std::string& dir);

}  // namespace bench
