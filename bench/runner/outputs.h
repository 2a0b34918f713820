// SPDX-License-Identifier: MIT
// Every case that names an expected output must print it.
#pragma once

#include <span>
#include <string>

#include "cases.h"
#include "processors.h"

namespace bench {

// Runs every case of a kind once, fed as it is fed, with its output to a
// file, and says where one printed something else; also a warm-up, so that
// every input is in the page cache before a clock runs. Returns whether
// every output was right.
bool check_outputs(std::span<const bench_case> cases, kind what, const std::string& dir,
                   processors& where);

}  // namespace bench
