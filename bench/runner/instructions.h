// SPDX-License-Identifier: MIT
// User-space instructions of one run of each case, from callgrind, and the
// block decoder's share of them in numio's programs.
#pragma once

#include <span>
#include <string>

#include "cases.h"

namespace bench {

// Every block that numio decodes goes through this one out-of-line
// function, once a block.
constexpr const char* decoder_function = "numio::detail::decode_block";

void count_instructions(std::span<bench_case> cases, const std::string& dir);

}  // namespace bench
