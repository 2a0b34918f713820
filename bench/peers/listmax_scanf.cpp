// SPDX-License-Identifier: MIT
// listmax as a C programmer would write it with scanf.
#include <cstdio>

int main() {
    int n = 0;
    if (std::scanf("%d%*[^\n]", &n) < 0) n = 0;
    int m = -2147483647;
    for (int i = 0; i < n; ++i) {
        int a = 0;
        if (std::scanf("%d", &a) != 1) a = 0;
        if (a > m) m = a;
    }
    std::printf("%d\r\n", m);
    return 0;
}
