// SPDX-License-Identifier: MIT
// The floor of any process on aarch64: an entry point that ends the process
// at once, with no C library and no start-up code: what creating and ending
// a process costs, and nothing else.
__asm__(
    ".text\n"
    ".globl _start\n"
    "_start:\n"
    "    mov x8, #94\n"  // exit_group
    "    mov x0, #0\n"   // status 0
    "    svc #0\n");
