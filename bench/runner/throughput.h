// SPDX-License-Identifier: MIT
// Throughput: every run of a large input paired with a run of the read
// floor on the same input, fed the same way, on the same processor.
#pragma once

#include <span>
#include <string>

#include "cases.h"
#include "processors.h"

namespace bench {

void measure_throughput(std::span<bench_case> cases, const std::string& dir, int repetitions,
                        processors& where);

}  // namespace bench
