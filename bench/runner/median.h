// SPDX-License-Identifier: MIT
// The one statistic the benchmark reports: a median is not moved by the few
// runs that a burst of load on a shared machine slows down.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {

inline std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
