// SPDX-License-Identifier: MIT
// An executable's size: of its file, and of what its loadable segments
// take in memory.
#pragma once

#include <optional>

#include "programs.h"

namespace bench {

struct image_size {
    std::optional<double> file_kib;
    std::optional<double> loaded_kib;  // from its ELF program headers
};

// Nothing for a system tool: its image is not ours to measure.
image_size image_of(const program& p);

}  // namespace bench
