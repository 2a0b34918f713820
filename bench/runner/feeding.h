// SPDX-License-Identifier: MIT
// One run of a program on an input, fed as its case is fed: from the file
// itself, or through a pipe that another process fills from it.
#pragma once

#include <string>

#include "cases.h"
#include "launcher.h"
#include "processors.h"

namespace bench {

ended run_fed(const program& p, const std::string& input, feed how, placement where,
              const std::string& output);

}  // namespace bench
