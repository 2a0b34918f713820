// SPDX-License-Identifier: MIT
// Start-up: single runs on a short input, every case of a kind in turn,
// over the baseline case's.
#pragma once

#include <span>
#include <string>

#include "cases.h"
#include "processors.h"

namespace bench {

void measure_startup(std::span<bench_case> cases, kind what, const std::string& dir,
                     int repetitions, int runs, processors& where);

}  // namespace bench
