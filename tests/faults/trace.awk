# SPDX-License-Identifier: MIT
# Reads one strace log (-xx, so every string is \xHH escapes) of a program
# run and prints what the sweep judges it by, one "key value" a line:
#   exit N | killed SIGNAL       how the process ended
#   calls SYSCALL N              how often each traced call was made
#   all HEX                      every byte standard output accepted
#   stream HEX                   the same, less the report line
#   reports N                    how many report lines were attempted
#   report_number N, report_address HEX
#   violation TEXT               a rule broken, whatever the injection
# Rules that hold for any run: input is read from descriptor 0 only, in
# requests of 1 to 128 bytes, and never again after the end of data or after
# a block holding the end-of-input byte; only descriptor 1 is written; the
# report comes once, after all other output, and is followed by its CR LF;
# a write that failed with anything but EINTR is not made again.

function hex_of(text) {
    gsub(/\\x/, "", text)
    return text
}

# The bytes of a call's first string argument, as hex.
function string_argument(line,    first, rest, second) {
    first = index(line, "\"")
    if (first == 0) return ""
    rest = substr(line, first + 1)
    second = index(rest, "\"")
    return hex_of(substr(rest, 1, second - 1))
}

function descriptor(line) {
    return substr(line, index(line, "(") + 1) + 0
}

# The return value and error name, after the last " = ", and the
# arguments, between the first "(" and the last ")" before it.
function split_result(line,    position, at, tail, fields, call) {
    position = 0
    while ((at = index(substr(line, position + 1), " = ")) > 0) position += at
    tail = substr(line, position + 3)
    split(tail, fields, " ")
    result = fields[1]
    error = result == "-1" ? fields[2] : ""
    call = substr(line, 1, position - 1)
    sub(/ +$/, "", call)
    arguments = substr(call, index(call, "(") + 1, length(call) - index(call, "(") - 1)
}

# The last argument of read(fd, buffer, size).
function request_size(    fields, count) {
    count = split(arguments, fields, ", ")
    return fields[count] + 0
}

function has_byte(hex, byte,    i) {
    for (i = 1; i < length(hex); i += 2) {
        if (substr(hex, i, 2) == byte) return 1
    }
    return 0
}

function violation(text) {
    print "violation " text
}

BEGIN {
    # "Runtime error " in hex: the first 14 bytes of every report line.
    report_head = "52756e74696d65206572726f7220"
    state = "stream"
    all = ""
    stream = ""
    reports = 0
    ended = ""
    last_interrupted = 0
    last_failed = ""
    for (i = 1; i < 256; ++i) character[sprintf("%02x", i)] = sprintf("%c", i)
}

{
    sub(/^[0-9]+ +/, "")
}

/^\+\+\+ exited with / {
    print "exit " $4
    next
}
/^\+\+\+ killed by / {
    print "killed " $4
    next
}
/^---/ { next }

{
    name = substr($0, 1, index($0, "(") - 1)
    if (name == "") next
    ++calls[name]
    split_result($0)
}

name == "read" {
    if (descriptor($0) != 0) violation("read from descriptor " descriptor($0))
    size = request_size()
    if (size < 1 || size > 128) violation("a read request for " size " bytes")
    if (ended != "") violation("a read after " ended)
    if (result == "0") ended = "the end of data"
    if (result + 0 > 0 && has_byte(string_argument($0), "1a")) ended = "the end-of-input byte"
    next
}

name == "write" {
    if (descriptor($0) != 1) violation("a write to descriptor " descriptor($0))
    hex = string_argument($0)
    if (last_failed != "" && hex == last_failed_hex) violation("a write tried again after " last_failed)
    last_failed = error != "" && error != "EINTR" ? error : ""
    last_failed_hex = hex
    written = result + 0 > 0 ? substr(hex, 1, 2 * result) : ""
    all = all written
    if (length(hex) == 60 && substr(hex, 1, 28) == report_head) {
        if (state == "report" && last_interrupted) {
            # The same report again after EINTR.
        } else {
            if (state != "stream") violation("a second report line")
            ++reports
            state = "report"
            report = ""
            # The 29 characters; the zero byte is checked as hex.
            for (i = 1; i <= 58; i += 2) report = report character[substr(hex, i, 2)]
            number_field = substr(report, 14, 4)
            if (number_field !~ /^ *[0-9]+$/ || substr(report, 14, 1) != " " ||
                substr(report, 18, 4) != " at " || substr(hex, 59, 2) != "00" ||
                substr(report, 22, 8) !~ /^[0-9A-F]+$/) {
                violation("a malformed report line")
            }
            print "report_number " (number_field + 0)
            print "report_address " substr(report, 22, 8)
        }
    } else if (state == "report" && hex == "0d0a") {
        state = "line end"
    } else if (state == "line end" && hex == "0d0a" && last_interrupted) {
        # The line end again after EINTR.
    } else if (state != "stream") {
        violation("output after the report line")
    } else {
        stream = stream written
    }
    last_interrupted = error == "EINTR"
    next
}

END {
    if (state == "report") violation("a report line without its line end")
    for (name in calls) print "calls " name " " calls[name]
    print "all " all
    print "stream " stream
    print "reports " reports
}
