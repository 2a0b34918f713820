// SPDX-License-Identifier: MIT
// listmax as a C++ programmer would write it with iostreams.
#include <iostream>
#include <limits>

int main() {
    int n = 0;
    std::cin >> n;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    int m = -2147483647;
    for (int i = 0; i < n; ++i) {
        int a = 0;
        if (!(std::cin >> a)) a = 0;
        if (a > m) m = a;
    }
    std::cout << m << "\r\n";
    return 0;
}
