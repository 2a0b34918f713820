# SPDX-License-Identifier: MIT
# listmax in awk: the count on the first line, then that many values.
NR == 1 { n = $1 + 0; m = -2147483647; next }
{
    for (i = 1; i <= NF && seen < n; i++) {
        seen++
        if ($i + 0 > m) m = $i + 0
    }
}
END {
    if (NR == 0) m = -2147483647
    if (seen < n && m < 0) m = 0
    printf "%d\r\n", m
}
