// SPDX-License-Identifier: MIT
// The floor for a large input: nothing but the reads the programs may make,
// 128-byte requests until the end of data.
#include <unistd.h>

int main() {
    char block[128];
    while (read(0, block, sizeof block) > 0) {
    }
    return 0;
}
