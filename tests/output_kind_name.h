// SPDX-License-Identifier: MIT
// The kinds of standard output by name, so that a test's failure says which
// kind it got: the POSIX and the Windows seams' tests alike.
#ifndef NUMIO_TESTS_OUTPUT_KIND_NAME_H
#define NUMIO_TESTS_OUTPUT_KIND_NAME_H

#include <string>

#include "numio/os.h"

inline std::string name_of(numio::os::output_kind kind) {
    switch (kind) {
        case numio::os::output_kind::absent: return "absent";
        case numio::os::output_kind::character_device: return "character device";
        case numio::os::output_kind::other: return "other";
        case numio::os::output_kind::unknown: return "unknown";
    }
    return "?";
}

#endif
