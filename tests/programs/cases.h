// SPDX-License-Identifier: MIT
// The cases of the real programs that every system runs: one table for the
// results of each program, one for the environments their standard streams
// can meet. The POSIX harness (natively, or under qemu-user for another
// processor) and the Windows launcher (under Wine) both run these rows
// through runner.h; a status that differs by system stands in a column of
// its own.
#ifndef NUMIO_TESTS_PROGRAMS_CASES_H
#define NUMIO_TESTS_PROGRAMS_CASES_H

#include <string>
#include <vector>

namespace cases {

enum class program { digitsum, listmax, max3 };

inline const char* name_of(program tested) {
    switch (tested) {
        case program::digitsum: return "digitsum";
        case program::listmax: return "listmax";
        case program::max3: return "max3";
    }
    return "?";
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
    {program::listmax, "CountOutOfRange", "2147483648\n1 2\n", "", 106},
    {program::listmax, "FirstFailingValueStops", "3\n1 x 3\n", "", 106},
    {program::listmax, "BadLastValue", "2\nx", "", 106},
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

// One input that the environment table gives a program, and the result
// line it makes, without CR LF.
struct given_bytes {
    std::string bytes;
    std::string result;
};

// What each program is given in the environment table.
struct program_inputs {
    program tested;
    given_bytes valid;      // a good input that ends where no further read is needed
    given_bytes cut_short;  // one that ends where the program reads on: what is missing counts 0
    std::string on_empty;   // the result line for an empty input
    std::string bad;        // an input whose first check fails with 106
};

inline const std::vector<program_inputs> inputs = {
    {program::digitsum, {"123\r\n", "6"}, {"123", "6"}, "0", "abc\r\n"},
    {program::listmax, {"3\r\n4 -2 9\r\n", "9"}, {"2\r\n-4", "0"}, "-2147483647",
     "abc\r\n1 2\r\n"},
    {program::max3, {"10 -3 12\r\n", "12"}, {"-5 -7", "0"}, "0", "x 1 2\r\n"},
};

// Which of a program's inputs a row gives it.
enum class given { valid, cut_short, bad };

// Where standard input comes from. Each runner makes these as its system
// has them; a row that a system lacks says so in its status column.
enum class source {
    file,         // a regular file holding the bytes
    pipe,         // a pipe fed the bytes, whose writer then goes
    open_pipe,    // a pipe fed the bytes and kept open, fed more by the test
    null_device,  // /dev/null, NUL
    absent,       // no standard input: descriptor 0 not open, INVALID_HANDLE_VALUE
    null_handle,  // Windows: the null handle, an empty one that every request fails on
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
};

// In a status column: the system has no such environment.
inline constexpr int not_on_this_system = -1;

// One column a system. A column added later gets a default member
// initialiser, so that only the rows that differ there need a value.
struct status_by_system {
    int posix;
    int windows;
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

// The README's "What arrives where", row for row, and the Windows table's
// codes.
inline const std::vector<environment_row> environments = {
    {"InputFromAFile", source::file, sink::file, given::valid, arrival::result_line, {0, 0}},
    {"InputFromAPipe", source::pipe, sink::pipe, given::valid, arrival::result_line, {0, 0}},
    // The program reads again once the bytes have run out. On Windows
    // ReadFile on a pipe whose writer has gone fails with 109, which ends
    // the data as the end of a file does, with nothing recorded.
    {"InputFromAPipeThatEndsBeforeTheLastRead", source::pipe, sink::file, given::cut_short,
     arrival::result_line, {0, 0}},
    {"InputFromTheNullDevice", source::null_device, sink::pipe, given::valid,
     arrival::empty_result, {0, 0}},
    {"InputAbsent", source::absent, sink::pipe, given::valid, arrival::report, {104, 104}},
    // The empty handle: the open succeeds and the first request fails with
    // 6 (ERROR_INVALID_HANDLE).
    {"InputNullHandle", source::null_handle, sink::pipe, given::valid, arrival::report,
     {not_on_this_system, 6}},
    {"OutputToAPipe", source::file, sink::pipe, given::valid, arrival::result_line, {0, 0}},
    {"OutputToATerminal", source::file, sink::terminal, given::valid, arrival::result_line,
     {0, not_on_this_system}},
    {"OutputToASocket", source::file, sink::socket, given::valid, arrival::result_line,
     {0, not_on_this_system}},
    {"OutputToTheNullDevice", source::file, sink::null_device, given::valid, arrival::nothing,
     {0, 0}},
    // A character device: the line goes out at end_line and its failure
    // (ENOSPC, ERROR_DISK_FULL) is reported at the check after it; the
    // report fails on the device too.
    {"OutputToTheFullDevice", source::file, sink::full_device, given::valid, arrival::nothing,
     {28, 112}},
    {"OutputAbsent", source::file, sink::absent, given::valid, arrival::nothing, {105, 105}},
    // A handle of no kind that output can take: given up, as if absent.
    {"OutputToADirectory", source::file, sink::directory, given::valid, arrival::nothing,
     {105, not_on_this_system}},
    // GetFileType gives FILE_TYPE_UNKNOWN: the handle is released, 105.
    // Wine gives a child started so a null handle instead, which is absent,
    // 105 as well; tests/windows/seam_test.cpp holds FILE_TYPE_UNKNOWN and
    // the release in its own process.
    {"OutputOfUnknownKind", source::file, sink::unknown_kind, given::valid, arrival::nothing,
     {not_on_this_system, 105}},
    // Buffered until the end: the write-out at finish fails, which is
    // reported, and the process is not ended by the write itself.
    {"OutputToAPipeWithoutReader", source::file, sink::pipe_without_reader, given::valid,
     arrival::nothing, {32, 232}},
    {"OutputOverTheFileSizeLimit", source::file, sink::limited_file, given::valid,
     arrival::first_byte, {27, not_on_this_system}},
    // The report's zero byte and CR LF reach a terminal unchanged.
    {"ReportOnATerminal", source::file, sink::terminal, given::bad, arrival::report,
     {106, not_on_this_system}},
    {"ReportToAPipe", source::file, sink::pipe, given::bad, arrival::report, {106, 106}},
    // A report that cannot be written changes nothing: the status is still
    // the error's number.
    {"ReportToTheFullDevice", source::file, sink::full_device, given::bad, arrival::nothing,
     {106, 106}},
    {"ReportWithOutputAbsent", source::file, sink::absent, given::bad, arrival::nothing,
     {106, 106}},
    {"ReportToAPipeWithoutReader", source::file, sink::pipe_without_reader, given::bad,
     arrival::nothing, {106, 106}},
};

}  // namespace cases

#endif
