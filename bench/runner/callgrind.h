// SPDX-License-Identifier: MIT
// Reads what callgrind wrote of one run: the total user-space instructions,
// and the inclusive instructions and calls of one function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cases.h"

namespace bench {

struct callgrind_counts {
    std::optional<double> total;
    // Every function whose name starts with the prefix, followed by its
    // parameters, a template's arguments, a clone's suffix or nothing:
    // the inclusive instructions of all calls of it, and their number.
    // Empty when the run called no such function.
    std::optional<reader_figures> function;
};

callgrind_counts read_callgrind(const std::string& path, std::string_view prefix);

}  // namespace bench
