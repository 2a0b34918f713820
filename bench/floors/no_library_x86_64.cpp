// SPDX-License-Identifier: MIT
// The floor of any process on x86-64: an entry point that ends the process
// at once, with no C library and no start-up code: what creating and ending
// a process costs, and nothing else.
__asm__(
    ".text\n"
    ".globl _start\n"
    "_start:\n"
    "    mov $231, %eax\n"  // exit_group
    "    xor %edi, %edi\n"  // status 0
    "    syscall\n");
