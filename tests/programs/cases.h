// SPDX-License-Identifier: MIT
// The cases of the real programs that every system runs: one table for the
// results of each program, one for the environments their standard streams
// can meet. The POSIX harness (natively, or under qemu-user for another
// processor), the Windows launcher (under Wine) and the runs of Wine from a
// Unix shell and at a terminal (tests/windows/shell_runs.sh) all run these
// rows through runner.h; a status that differs by system stands in a column
// of its own.
#ifndef NUMIO_TESTS_PROGRAMS_CASES_H
#define NUMIO_TESTS_PROGRAMS_CASES_H

#include <cstddef>
#include <string>
#include <vector>

#include "program_list.h"

namespace cases {

// cases::program has one value a program, as NUMIO_PROGRAMS names them
// (generated, program_list.h); every program needs its rows below and its
// line in the table of inputs.
inline const char* name_of(program tested) {
    return program_names[static_cast<std::size_t>(tested)];
}

// A program's input from a file, its output to a file: the result line
// without its CR LF, or for a non-zero status the report line for it as the
// whole output.
struct row {
    program tested;
    std::string name;
    std::string input;
    std::string result;
    int status = 0;
};

inline const std::string zeros32(32, '0');

// A table keeps its cases as written, one to a line.
// clang-format off
inline const std::vector<row> rows = {
    {program::digitsum, "Digits", "123", "6"},
    {program::digitsum, "LargestDigitSum", "999", "27"},
    {program::digitsum, "Zero", "0", "0"},
    {program::digitsum, "Ten", "10", "1"},
    {program::digitsum, "ZeroTens", "909", "18"},
    {program::digitsum, "HundredsAboveNine", "1234", "19"},
    {program::digitsum, "Negative", "-5", "-5"},
    {program::digitsum, "NegativeDigitsTakeTheSign", "-1234", "-19"},
    {program::digitsum, "Largest", "2147483647", "21474847"},
    {program::digitsum, "LargestResult", "2147483599", "21474853"},
    {program::digitsum, "Smallest", "-2147483648", "-21474848"},
    {program::digitsum, "PlusSign", "+123", "6"},
    {program::digitsum, "BlankLinesFirst", "\r\n\n \t 123\r\n", "6"},
    {program::digitsum, "RestIgnored", "42 abc\r\nxyz 99\r\n", "6"},
    {program::digitsum, "Hexadecimal", "$7B", "6"},
    {program::digitsum, "Empty", "", "0"},
    {program::digitsum, "TokenEndsAfter32Bytes", zeros32 + "123", "0"},
    {program::digitsum, "Letters", "abc", "", 106},
    {program::digitsum, "TrailingLetters", "12abc", "", 106},
    {program::digitsum, "OutOfRange", "2147483648", "", 106},
    {program::digitsum, "HashIsNoPrefix", "#10\r\n", "", 106},

    {program::listmax, "ValuesOnTheNextLine", "3\r\n4 -2 9\r\n", "9"},
    {program::listmax, "ValuesOnSeveralLines", "3\n4\n-2\n9\n", "9"},
    {program::listmax, "AllNegative", "3\n-4 -2 -9\n", "-2"},
    {program::listmax, "LargestValue", "1\n2147483647\n", "2147483647"},
    {program::listmax, "CountZeroReadsNothing", "0\n5 6\n", "-2147483647"},
    {program::listmax, "NegativeCountReadsNothing", "-3\n5 6\n", "-2147483647"},
    {program::listmax, "Empty", "", "-2147483647"},
    {program::listmax, "SmallestValuesLeaveTheStart", "2\n-2147483648 -2147483648\n",
     "-2147483647"},
    {program::listmax, "RestOfCountLineDropped", "3 5 6 7\n", "0"},
    {program::listmax, "RestOfCountLineNotConverted", "2 junk\n5 7\n", "7"},
    {program::listmax, "MissingValueIsZero", "3\n8 9", "9"},
    {program::listmax, "MissingValueRaisesNegatives", "2\n-5", "0"},
    {program::listmax, "LastValueAtTheEnd", "1\n-5", "-5"},
    {program::listmax, "ExtraValuesNeverRead", "2\n1 2 3 100\n", "2"},
    {program::listmax, "CountWithoutLineEnd", "2", "0"},
    {program::listmax, "ManyReadsAtTheEnd", "1000000\n", "0"},
    {program::listmax, "BlankLinesBeforeCount", "\r\n\n2\n5 7\n", "7"},
    {program::listmax, "LoneCrDoesNotEndTheLine", "2\r5 7\n1 3\n", "3"},
    {program::listmax, "PlusSignCount", "+2\n5 7\n", "7"},
    {program::listmax, "HexadecimalCount", "$3\n4 8 6\n", "8"},
    {program::listmax, "HexadecimalCountMinusOne", "$FFFFFFFF\n5\n", "-2147483647"},
    {program::listmax, "CountTokenEndsAfter32Bytes", zeros32 + "2\n5 7\n", "-2147483647"},
    {program::listmax, "ValueTokenSplitAfter32Bytes", "2\n" + zeros32 + "9\n", "9"},
    {program::listmax, "EndOfInputByte", "3\n5\x1a" "9\n", "5"},
    // A 0 read before an end byte further on in the same block is a value:
    // the input ends only where the byte stands.
    {program::listmax, "ZeroBeforeAnEndByteLaterInTheBlock", "3\n0 5\x1a", "5"},
    {program::listmax, "BadCount", "abc\n1 2\n", "", 106},
    // The count's line is skipped before the count is checked, whatever
    // follows on it.
    {program::listmax, "BadCountWithValuesOnItsLine", "abc 1 2\r\n5 6\r\n", "", 106},
    {program::listmax, "BadCountWithValuesAndNoLineEnd", "abc 1 2", "", 106},
    {program::listmax, "BadCountLineAcrossBlocks", "abc" + std::string(130, ' ') + "\n1 2", "",
     106},
    {program::listmax, "CountOutOfRange", "2147483648\n1 2\n", "", 106},
    {program::listmax, "FirstFailingValueStops", "3\n1 x 3\n", "", 106},
    {program::listmax, "BadLastValue", "2\nx", "", 106},
    {program::listmax, "HashIsNoPrefix", "3\n#7F 5 -#10\n", "", 106},
    // Once the input has ended only zeros can follow: a count of 2147483647
    // must cost the bytes read, not two billion reads.
    {program::listmax, "HugeCount", "2147483647\r\n5 -3\r\n", "5"},
    {program::listmax, "HugeCountNegativesRaisedToZero", "2147483647\r\n-5 -3\r\n", "0"},
    {program::listmax, "HugeCountEndInsideTheLastToken", "2147483647\n-5", "0"},
    {program::listmax, "HugeCountEndOfInputByte", "2147483647\n7\x1a", "7"},

    {program::max3, "LargestLast", "1 2 3", "3"},
    {program::max3, "LargestFirst", "3 2 1", "3"},
    {program::max3, "LargestSecond", "2 3 1", "3"},
    {program::max3, "LargestSecondBeforeSmaller", "1 3 2", "3"},
    {program::max3, "ThreeLines", "1\r\n2\r\n3\r\n", "3"},
    {program::max3, "AllNegative", "-1 -2 -3", "-1"},
    {program::max3, "AllEqual", "5 5 5", "5"},
    {program::max3, "FirstTwoEqual", "4 4 1", "4"},
    {program::max3, "Extremes", "-2147483648 2147483647 0", "2147483647"},
    {program::max3, "AllSmallest", "-2147483648 -2147483648 -2147483648", "-2147483648"},
    {program::max3, "FourthIgnored", "1 2 3 4", "3"},
    {program::max3, "MissingValuesAreZero", "7", "7"},
    {program::max3, "MissingValuesRaiseANegative", "-7", "0"},
    {program::max3, "MissingThird", "-5 -7", "0"},
    {program::max3, "Empty", "", "0"},
    {program::max3, "EndOfInputByte", "-1 -2\x1a" "5", "0"},
    {program::max3, "TokenSplitAfter32Bytes", zeros32 + "7 1", "7"},
    {program::max3, "Hexadecimal", "$10 x1F -0x1", "31"},
    {program::max3, "BadFirst", "x 1 2", "", 106},
    {program::max3, "BadSecondThenEnd", "1 x", "", 106},
    {program::max3, "BadThird", "1 2 x", "", 106},
};
// clang-format on

// One input that the environment table gives a program, and the result
// line it makes, without CR LF.
struct given_bytes {
    std::string bytes;
    std::string result;
};

// A program's own inputs: what the environment table gives it, and what
// the tests of its report addresses (report_test.cpp, report_fault_test.cpp)
// give it. Every program has one line.
struct program_inputs {
    program tested;
    given_bytes valid;      // a good input that ends where no further read is needed
    given_bytes cut_short;  // one that ends where the program reads on: what is missing counts 0
    std::string on_empty;   // the result line for an empty input
    std::string bad;        // an input whose first check fails with 106
    given_bytes end_byte;   // one that the byte 0x1A ends before its last token
    std::string reported;   // an input with a bad token, for the report's address
    given_bytes written;    // a good input, whose result line's write is made to fail
    std::vector<std::string> each_check;  // one bad input for each check of the input
};

// A table keeps its cases as written, one to a line.
// clang-format off
inline const std::vector<program_inputs> inputs = {
    {program::digitsum, {"123\r\n", "6"}, {"123", "6"}, "0", "abc\r\n", {"\x1a" "5\r\n", "0"},
     "abc", {"123", "6"}, {"abc"}},
    {program::listmax, {"3\r\n4 -2 9\r\n", "9"}, {"2\r\n-4", "0"}, "-2147483647",
     "abc\r\n1 2\r\n", {"3\r\n5\x1a" " 9 7\r\n", "5"},
     "2\n1 x\n", {"2\n4 -9\n", "4"}, {"abc\n", "2\n1 x\n"}},
    {program::max3, {"10 -3 12\r\n", "12"}, {"-5 -7", "0"}, "0", "x 1 2\r\n",
     {"1\x1a" " 5 7\r\n", "1"},
     "1 2 x", {"1 -2 -3", "1"}, {"x 1 2"}},
};
// clang-format on

// Which of a program's inputs a row gives it.
enum class given { valid, cut_short, bad, end_byte };

// The bytes that a row gives the program, and the result line they make
// (none for the bad input, which makes a report).
inline given_bytes bytes_given(given input, const program_inputs& tested) {
    switch (input) {
        case given::valid: return tested.valid;
        case given::cut_short: return tested.cut_short;
        case given::bad: return {tested.bad, ""};
        case given::end_byte: return tested.end_byte;
    }
    return {};
}

// Where standard input comes from. Each runner makes these as its system
// has them; a row that a system lacks says so in its status column.
enum class source {
    file,         // a regular file holding the bytes
    pipe,         // a pipe fed the bytes, whose writer then goes
    open_pipe,    // a pipe fed the bytes and kept open, fed more by the test
    null_device,  // /dev/null, NUL
    absent,       // no standard input: descriptor 0 not open, INVALID_HANDLE_VALUE
    null_handle,  // Windows: the null handle, an empty one that every request fails on
    write_only,   // a regular file open only for writing
    // Typed at a terminal, each CR LF as Enter; what is typed waits there
    // until the program reads. Its signal keys are off (stty -isig), so that
    // Ctrl-Z types 0x1A instead of stopping the program.
    terminal,
};

// Where standard output goes.
enum class sink {
    file,                 // a regular file, read back after the exit
    pipe,                 // a pipe, read back
    terminal,             // a raw pty: bytes arrive exactly as written
    null_device,          // /dev/null, NUL: a character device
    full_device,          // /dev/full, under Wine Z:\dev\full: every write fails
    absent,               // descriptor 1 not open; on Windows a null handle
    pipe_without_reader,  // a pipe whose reader has gone
    limited_file,         // a regular file that may not grow past one byte
    socket,               // one end of a connected stream socket
    directory,            // a directory opened for reading
    unknown_kind,         // Windows: a handle that is no file at all (an event)
    read_only,            // a regular file open only for reading
};

// In a status column: the system has no such environment.
inline constexpr int not_on_this_system = -1;

// One column a system. A column added later gets a default member
// initialiser, so that only the rows that differ there need a value.
struct status_by_system {
    int posix;
    // The handles that a Windows parent gives, as the launcher does.
    int windows;
    // `wine <program>.exe` with a Unix shell's redirections: Wine turns the
    // descriptors into handles and passes the system's codes on.
    int wine = not_on_this_system;
    // Wine at a terminal, its standard output and, where typed, its input:
    // Wine gives the program a Windows console there. Only the rows at a
    // terminal have this column.
    int console = not_on_this_system;
};

// What reaches standard output.
enum class arrival {
    result_line,   // the result line for the input given
    empty_result,  // the result line for an empty input
    report,        // the report line for the status
    first_byte,    // only the first byte of the result line
    nothing,       // nothing that can be read back
};

struct environment_row {
    std::string name;
    source in;
    sink out;
    given input;
    arrival what;
    status_by_system status;
};

// The README's "What arrives where", row for row, and the Windows tables'
// codes: {posix, windows, wine, console}. The wine column is what a Unix
// shell's redirections give `wine <program>.exe`; rows that a shell cannot
// make (a socket, a one-byte size limit, a handle of no kind) have none.
// A table keeps its cases as written, one to a line.
// clang-format off
inline const std::vector<environment_row> environments = {
    {"InputFromAFile", source::file, sink::file, given::valid, arrival::result_line, {0, 0, 0}},
    {"InputFromAPipe", source::pipe, sink::pipe, given::valid, arrival::result_line, {0, 0, 0}},
    // The program reads again once the bytes have run out. On Windows
    // ReadFile on a pipe whose writer has gone fails with 109, which ends
    // the data as the end of a file does, with nothing recorded.
    {"InputFromAPipeThatEndsBeforeTheLastRead", source::pipe, sink::file, given::cut_short,
     arrival::result_line, {0, 0, 0}},
    {"InputFromTheNullDevice", source::null_device, sink::pipe, given::valid,
     arrival::empty_result, {0, 0, 0}},
    // Under Wine, `<&-` gives a handle whose reads fail with 1
    // (ERROR_INVALID_FUNCTION).
    {"InputAbsent", source::absent, sink::pipe, given::valid, arrival::report, {104, 104, 1}},
    // The empty handle: the open succeeds and the first request fails with
    // 6 (ERROR_INVALID_HANDLE).
    {"InputNullHandle", source::null_handle, sink::pipe, given::valid, arrival::report,
     {not_on_this_system, 6}},
    // EBADF; ERROR_ACCESS_DENIED. Wine turns a descriptor that it cannot
    // read into no handle of its own: ERROR_INVALID_HANDLE.
    {"InputOpenOnlyForWriting", source::write_only, sink::pipe, given::valid, arrival::report,
     {9, 5, 6}},
    {"OutputToAPipe", source::file, sink::pipe, given::valid, arrival::result_line, {0, 0, 0}},
    // Under Wine a terminal is the console (the console column): the line
    // that end_line writes is on its screen before the program has ended,
    // ahead of what the shell writes next.
    {"OutputToATerminal", source::file, sink::terminal, given::valid, arrival::result_line,
     {0, not_on_this_system, not_on_this_system, 0}},
    {"OutputToASocket", source::file, sink::socket, given::valid, arrival::result_line,
     {0, not_on_this_system}},
    {"OutputToTheNullDevice", source::file, sink::null_device, given::valid, arrival::nothing,
     {0, 0, 0}},
    // A character device: the line goes out at end_line and its failure
    // (ENOSPC, ERROR_DISK_FULL) is reported at the check after it; the
    // report fails on the device too.
    {"OutputToTheFullDevice", source::file, sink::full_device, given::valid, arrival::nothing,
     {28, 112, 112}},
    // Under Wine, `>&-` and the descriptors below that Wine cannot write
    // become a handle that every write fails on with ERROR_INVALID_HANDLE.
    {"OutputAbsent", source::file, sink::absent, given::valid, arrival::nothing, {105, 105, 6}},
    // A handle of no kind that output can take: given up, as if absent.
    {"OutputToADirectory", source::file, sink::directory, given::valid, arrival::nothing,
     {105, not_on_this_system, 6}},
    {"OutputOpenOnlyForReading", source::file, sink::read_only, given::valid, arrival::nothing,
     {9, 5, 6}},
    // GetFileType gives FILE_TYPE_UNKNOWN: the handle is released, 105.
    // Wine gives a child started so a null handle instead, which is absent,
    // 105 as well; tests/windows/seam_test.cpp holds FILE_TYPE_UNKNOWN and
    // the release in its own process.
    {"OutputOfUnknownKind", source::file, sink::unknown_kind, given::valid, arrival::nothing,
     {not_on_this_system, 105}},
    // Buffered until the end: the write-out at finish fails, which is
    // reported, and the process is not ended by the write itself. Under
    // Wine, EPIPE is ERROR_PIPE_NOT_CONNECTED.
    {"OutputToAPipeWithoutReader", source::file, sink::pipe_without_reader, given::valid,
     arrival::nothing, {32, 232, 233}},
    {"OutputOverTheFileSizeLimit", source::file, sink::limited_file, given::valid,
     arrival::first_byte, {27, not_on_this_system}},
    // The report's zero byte and CR LF reach a terminal unchanged.
    {"ReportOnATerminal", source::file, sink::terminal, given::bad, arrival::report,
     {106, not_on_this_system, not_on_this_system, 106}},
    {"ReportToAPipe", source::file, sink::pipe, given::bad, arrival::report, {106, 106, 106}},
    // A report that cannot be written changes nothing: the status is still
    // the error's number.
    {"ReportToTheFullDevice", source::file, sink::full_device, given::bad, arrival::nothing,
     {106, 106, 106}},
    {"ReportWithOutputAbsent", source::file, sink::absent, given::bad, arrival::nothing,
     {106, 106, 106}},
    {"ReportToAPipeWithoutReader", source::file, sink::pipe_without_reader, given::bad,
     arrival::nothing, {106, 106, 106}},
    // A user at the console: each line is the program's once Enter is
    // pressed, and the result line or the report follows on the screen.
    {"TypedAtTheConsole", source::terminal, sink::terminal, given::valid, arrival::result_line,
     {not_on_this_system, not_on_this_system, not_on_this_system, 0}},
    {"BadTokenTypedAtTheConsole", source::terminal, sink::terminal, given::bad, arrival::report,
     {not_on_this_system, not_on_this_system, not_on_this_system, 106}},
    // Ctrl-Z, then Enter: Wine's console shows ^Z and hands over the whole
    // line as typed, 0x1A where it stood and CR LF after the rest (1, 0x1A,
    // " 5 7", CR LF), at the start of a line as well (0x1A, CR LF); the
    // input ends at that byte. Ctrl-Z alone hands over nothing until Enter.
    {"EndOfInputByteTypedAtTheConsole", source::terminal, sink::terminal, given::end_byte,
     arrival::result_line, {not_on_this_system, not_on_this_system, not_on_this_system, 0}},
};
// clang-format on

}  // namespace cases

#endif
