// SPDX-License-Identifier: MIT
// Every target against this run's own figures. A missed target is printed
// as missed: it is a finding of the run, not a failure of it.
#pragma once

#include <span>
#include <string>

#include "cases.h"

namespace bench {

void print_targets(std::span<const bench_case> cases);

}  // namespace bench
