// SPDX-License-Identifier: MIT
// The floor for a small input: a process that starts and ends.
int main() { return 0; }
