// SPDX-License-Identifier: MIT
// The format engine against one table of cases: every row is run in writing mode against its
// expected text and result, and every row that writes is checked for count-only agreement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "print/print.h"
#include "support/support.h"

namespace {

// Runs the format engine over a table of rows, each holding a format, its arguments, flags, a
// buffer size and the expected outcome. Table builds the rows afresh for each test, and RunCase
// turns a row into one engine call, narrowing the format when the flags ask for 8 bits. The first
// test compares text, result, terminator and the bytes that must stay untouched. The other two
// count first and then write into a buffer sized from that count, so the two modes are checked
// against each other as well as against the table.
constexpr UINTN W_FMT = PRINT_WIDE_FORMAT;
constexpr UINTN W_OUT = PRINT_WIDE_OUTPUT;
// Flag bits no directive state uses; a caller setting them changes nothing.
constexpr UINTN UNNAMED_FLAG_BITS = 0x0400 | 0x1000;
constexpr UINTN COUNT = PRINT_COUNT_ONLY;
// Also serves as a marker: a row with this size is taken to be untruncated, so the counting test
// compares its count with the row's result. A row that does get cut short needs another size.
constexpr UINTN AMPLE = 256;  // characters: more than any row's text
// Neither zero nor ASCII, so a stray terminator or a stray character both show up against it.
constexpr UINT8 SENTINEL = 0xA5;

// Says which pointer the engine receives as null. NULL_BUFFER alone does not mean refusal, since
// count-only rows use it and are accepted.
enum Special { NONE, NULL_BUFFER, NULL_FORMAT };

// The first six members are given in every row, in this order; the last two default to an ordinary
// accepted call.
struct PrintCase {
  std::u16string Format;  // narrowed to its low bytes for an 8-bit format
  // At most eight are passed on by RunCase; slots a row leaves out are zero.
  std::vector<UINT64> Arguments;
  UINTN Flags;
  // Includes the terminator, so a size of 10 leaves room for nine characters, as in the row that
  // cuts a GUID to "61984EAE-".
  UINTN BufferSize;  // characters
  std::u16string Expected;
  // Characters without the terminator. A count-only row gives its count here while Expected stays
  // empty, because nothing is written: "ab%5d" yields 7 even with a size of 3.
  UINTN Result;
  Special Kind = NONE;
  // A refused call returns 0 and writes no byte at all. It differs from "abc" with a size of 1,
  // which also returns 0 but does store a terminator.
  bool Refused = false;
};

template <typename T>
UINT64 Ptr(const T *Pointer) {
  return (UINT64)(uintptr_t)Pointer;
}

// Rows keep the addresses of these texts as plain integers, so the arrays need static storage to
// stay valid after Table returns.
const char Hello[] = "hello";
const char Ab[] = "ab";
const char Abcd[] = "abcd";
const char Abcde[] = "abcde";
// The byte has its top bit set, so UTF-16 output shows whether it is widened without a sign:
// U+00E9 is expected, not U+FFE9.
const char HighByte[] = "\xE9";
const char16_t Wide[] = u"wide";
const char16_t WideAbcdef[] = u"abcdef";
// Eight-bit output keeps the low byte of each unit, so U+0141 becomes 0x41 and the text prints as
// "Ax"; UTF-16 output keeps it whole.
const char16_t WideHigh[] = u"\u0141x";

// The GUID {61984EAE-5D17-458B-9292-7C7D0CBD0903} as it lies in memory, once aligned and once
// one byte into a buffer.
const UINT8 GuidBytes[16] = {0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45,
                             0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03};
// The leading zero is padding; the row passes the address plus one, which puts the GUID at an odd
// offset in its array.
const UINT8 OddGuidBytes[17] = {0x00, 0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45,
                                0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03};
const UINT8 OnesGuidBytes[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const char16_t GuidText[] = u"61984EAE-5D17-458B-9292-7C7D0CBD0903";

EFI_TIME MakeTime(UINT16 Year, UINT8 Month, UINT8 Day, UINT8 Hour, UINT8 Minute, UINT8 Second) {
  EFI_TIME Time = {};
  Time.Year = Year;
  Time.Month = Month;
  Time.Day = Day;
  Time.Hour = Hour;
  Time.Minute = Minute;
  Time.Second = Second;
  // Seconds and nanoseconds are set to nonzero values although the expected texts end at the
  // minutes, so either one leaking into the output would fail a row.
  Time.Nanosecond = 123;
  return Time;
}
const EFI_TIME March2 = MakeTime(2024, 3, 2, 9, 5, 59);
// A five-digit year makes the text 18 characters instead of 17, so the year is not held to four
// digits.
const EFI_TIME LateTime = MakeTime(65535, 12, 31, 23, 59, 0);

// Status names as the engine must print them, letter case included.
const char *const Warnings[] = {"Success",
                                "Warning Unknown Glyph",
                                "Warning Delete Failure",
                                "Warning Write Failure",
                                "Warning Buffer Too Small",
                                "Warning Stale Data"};
// Starts at code 1, unlike Warnings, which starts at code 0; hence the Code - 1 lookup in Table.
const char *const Errors[] = {"Load Error",           "Invalid Parameter",  "Unsupported",
                              "Bad Buffer Size",      "Buffer Too Small",   "Not Ready",
                              "Device Error",         "Write Protected",    "Out of Resources",
                              "Volume Corrupt",       "Volume Full",        "No Media",
                              "Media changed",        "Not Found",          "Access Denied",
                              "No Response",          "No mapping",         "Time out",
                              "Not started",          "Already started",    "Aborted",
                              "ICMP Error",           "TFTP Error",         "Protocol Error",
                              "Incompatible Version", "Security Violation", "CRC Error",
                              "End of Media",         "Reserved (29)",      "Reserved (30)",
                              "End of File",          "Invalid Language",   "Compromised Data"};

std::u16string Widen(const std::string &Text) {
  std::u16string Wide;
  for (unsigned char C : Text) Wide.push_back(C);
  return Wide;
}

std::u16string Repeat(char16_t C, size_t N) { return std::u16string(N, C); }

// Builds the rows, then appends one for each named status. The expected texts follow this engine's
// own rules, which differ from C's printf: "%x" prints capitals, "%8X" fills with zeros without a
// 0 flag, and "%.5a" of "ab" pads to five characters. A precision or a comma turns zero fill into
// blanks, so "%08.3d" of 5 gives five blanks and "005". A new row must keep its format free of
// units with a zero low byte, since narrowing would end the format there.
std::vector<PrintCase> Table() {
  // Shows how much of a slot a conversion reads: "%d" takes the low 32 bits and prints -1, "%u"
  // prints 4294967295, and "%lu" reads all 64 bits and prints 20 digits.
  const UINT64 Minus1 = ~0ull;
  // Some results depend on how settings combine. In "%9*d" with 4 and 42 the later width replaces
  // the 9, giving two blanks and "42". For texts the larger of width and precision sets the field,
  // so "%5.8a" of "ab" is eight wide, while precision alone limits the length and "%2a" prints all
  // of "abcde". Truncation may split a line break: "a\nb" in three characters leaves "a\r" and the
  // terminator.
  std::vector<PrintCase> T = {
      // Widths, alignment, zero fill and precision.
      {u"%5d", {42}, 0, AMPLE, u"   42", 5},
      {u"%-5d", {42}, 0, AMPLE, u"42   ", 5},
      {u"%05d", {(UINT64)-42}, 0, AMPLE, u"-0042", 5},
      {u"%.3d", {7}, 0, AMPLE, u"007", 3},
      {u"%08.3d", {5}, 0, AMPLE, u"     005", 8},
      {u"%-05d|", {42}, 0, AMPLE, u"42   |", 6},
      {u"%+05d", {42}, 0, AMPLE, u"+0042", 5},
      {u"%+d % d % d", {42, 42, (UINT64)-42}, 0, AMPLE, u"+42  42 -42", 11},
      {u"%+ d %  +d", {42, 42}, 0, AMPLE, u"+42 +42", 7},
      {u"%*d|%-*d|", {6, 42, 4, 7}, 0, AMPLE, u"    42|7   |", 12},
      {u"%.*d %*.*d", {4, 7, 6, 3, 7}, 0, AMPLE, u"0007    007", 11},
      {u"%9*d", {4, 42}, 0, AMPLE, u"  42", 4},
      {u"%-+-5d|", {42}, 0, AMPLE, u"+42  |", 6},
      {u"%l5lx", {0x1FFFFFFFFull}, 0, AMPLE, u"1FFFFFFFF", 9},
      {u"%0d %3.0d|", {5, 0}, 0, AMPLE, u"5    |", 6},
      // Flags and widths in either order, "l" or "L" before the conversion, null texts in a width.
      {u"%0-5x|%5-3d|%00d|%-0d|", {0x1F, 7, 5, (UINT64)-3}, 0, AMPLE, u"1F   |7  |5|-3|", 15},
      {u"%Lx|%llx|%ls|", {0x123456789ull, 0x12, Ptr(Wide)}, 0, AMPLE, u"123456789|12|wide|", 18},
      {u"%15a|%-2s|", {0, 0}, 0, AMPLE, u"  <null string>|<null string>|", 30},
      // Fields of 24 characters are laid out whole, wider ones piece by piece: both sides.
      {u"%024d", {(UINT64)-42}, 0, AMPLE, u"-" + Repeat(u'0', 21) + u"42", 24},
      {u"%025d", {(UINT64)-42}, W_OUT, AMPLE, u"-" + Repeat(u'0', 22) + u"42", 25},
      {u"%-24x|%-25x|",
       {0xAB, 0xCD},
       0,
       AMPLE,
       u"AB" + Repeat(u' ', 22) + u"|CD" + Repeat(u' ', 23) + u"|",
       51},
      {u"%24lX|%25u",
       {0x123456789ABCDEFull, 7},
       W_FMT,
       AMPLE,
       Repeat(u'0', 9) + u"123456789ABCDEF|" + Repeat(u' ', 24) + u"7",
       50},
      {u"%024X", {0xAB}, 0, 10, u"000000000", 9},
      // Thousands grouping.
      {u"%,d", {1234567}, 0, AMPLE, u"1,234,567", 9},
      {u"%,d", {(UINT64)-1234}, 0, AMPLE, u"-1,234", 6},
      {u"%,d %,d %,d", {123, 0, 1000}, 0, AMPLE, u"123 0 1,000", 11},
      {u"%,lu", {Minus1}, 0, AMPLE, u"18,446,744,073,709,551,615", 26},
      {u"%,08d", {1234}, 0, AMPLE, u"   1,234", 8},
      {u"%,.6d", {1234}, 0, AMPLE, u"1,234", 5},
      {u"%,10d|%-,10d|", {1234567, 1234567}, 0, AMPLE, u" 1,234,567|1,234,567 |", 22},
      {u"%+,d", {1000}, 0, AMPLE, u"+1,000", 6},
      {u"%,x", {0x12345}, 0, AMPLE, u"12345", 5},
      // 32-bit and 64-bit values, signed and unsigned.
      {u"%d", {0xFFFFFFFFull}, 0, AMPLE, u"-1", 2},
      {u"%d", {0x100000005ull}, 0, AMPLE, u"5", 1},
      {u"%d", {0x80000000ull}, 0, AMPLE, u"-2147483648", 11},
      {u"%ld", {Minus1}, 0, AMPLE, u"-1", 2},
      {u"%ld", {0x8000000000000000ull}, 0, AMPLE, u"-9223372036854775808", 20},
      {u"%Ld", {0x100000000ull}, 0, AMPLE, u"4294967296", 10},
      {u"%u", {Minus1}, 0, AMPLE, u"4294967295", 10},
      {u"%u", {0x80000000ull}, 0, AMPLE, u"2147483648", 10},
      {u"%lu", {Minus1}, 0, AMPLE, u"18446744073709551615", 20},
      {u"%+u|% u", {5, 5}, 0, AMPLE, u"5| 5", 4},
      // Hexadecimal.
      {u"%x", {0xFFFFFFFFull}, 0, AMPLE, u"FFFFFFFF", 8},
      {u"%x", {Minus1}, 0, AMPLE, u"FFFFFFFF", 8},
      {u"%lx", {Minus1}, 0, AMPLE, u"FFFFFFFFFFFFFFFF", 16},
      {u"%x", {0x123456789ull}, 0, AMPLE, u"23456789", 8},
      {u"%x %X", {0xabc, 0}, 0, AMPLE, u"ABC 0", 5},
      {u"%+x", {255}, 0, AMPLE, u"+FF", 3},
      {u"%8x", {255}, 0, AMPLE, u"      FF", 8},
      {u"%8X", {255}, 0, AMPLE, u"000000FF", 8},
      {u"%-8X|", {255}, 0, AMPLE, u"FF      |", 9},
      {u"%08x %8.4x", {0xAB, 0xAB}, 0, AMPLE, u"000000AB     00AB", 17},
      {u"%lX", {0xFEDCBA9876543210ull}, 0, AMPLE, u"FEDCBA9876543210", 16},
      // Pointers.
      {u"%p", {0x1234}, 0, AMPLE, u"1234", 4},
      {u"%16p", {0x1234}, 0, AMPLE, u"0000000000001234", 16},
      {u"%p", {0xFFFFFFFF80000000ull}, 0, AMPLE, u"FFFFFFFF80000000", 16},
      {u"%+ p|%-6p|", {0x10, 0xAB}, 0, AMPLE, u"10|AB    |", 10},
      // Zero with precision 0.
      {u"%.0d", {0}, 0, AMPLE, u"", 0},
      {u"%+.0d", {0}, 0, AMPLE, u"+", 1},
      {u"% .0d|%.0x|%.0d", {0, 0, 7}, 0, AMPLE, u" ||7", 4},
      {u"%5.0d|", {0}, 0, AMPLE, u"     |", 6},
      // Texts.
      {u"%a", {Ptr(Hello)}, 0, AMPLE, u"hello", 5},
      {u"%a|%s|%S", {0, 0, 0}, 0, AMPLE, u"<null string>|<null string>|<null string>", 41},
      {u"%s %S", {Ptr(Wide), Ptr(Wide)}, 0, AMPLE, u"wide wide", 9},
      {u"%.5a", {Ptr(Ab)}, 0, AMPLE, u"   ab", 5},
      {u"%5.2a", {Ptr(Abcd)}, 0, AMPLE, u"   ab", 5},
      {u"%-5.2a|", {Ptr(Abcd)}, 0, AMPLE, u"ab   |", 6},
      {u"%2a", {Ptr(Abcde)}, 0, AMPLE, u"abcde", 5},
      {u"%.0a|%6a|%-6a|", {Ptr(Abcd), Ptr(Ab), Ptr(Ab)}, 0, AMPLE, u"|    ab|ab    |", 15},
      {u"%.3s", {Ptr(WideAbcdef)}, 0, AMPLE, u"abc", 3},
      {u"%5.8a|", {Ptr(Ab)}, 0, AMPLE, u"      ab|", 9},
      {u"%s", {Ptr(WideHigh)}, 0, AMPLE, u"Ax", 2},
      {u"%s", {Ptr(WideHigh)}, W_OUT, AMPLE, u"\u0141x", 2},
      {u"%a", {Ptr(HighByte)}, W_OUT, AMPLE, u"\u00E9", 1},
      // Characters.
      {u"%c%c", {'A', 0x10042}, 0, AMPLE, u"AB", 2},
      {u"%c|", {0}, 0, AMPLE, u" |", 2},
      {u"%3c|%-3c|", {'x', 'y'}, 0, AMPLE, u"  x|y  |", 8},
      {u"%c", {0x263A}, W_OUT, AMPLE, u"\u263A", 1},
      {u"%c", {0x263A}, 0, AMPLE, u":", 1},
      // Unknown conversions consume no argument.
      {u"%%", {}, 0, AMPLE, u"%", 1},
      {u"%i%d", {99}, 0, AMPLE, u"i99", 3},
      {u"%5%|%-3k|", {}, 0, AMPLE, u"    %|k  |", 10},
      {u"%d-%a-%x", {1, Ptr(Ab), 0xC}, 0, AMPLE, u"1-ab-C", 6},
      // A format that ends inside a directive.
      {u"ab%-5", {}, 0, AMPLE, u"ab     ", 7},
      {u"ab%5", {}, 0, AMPLE, u"ab     ", 7},
      {u"ab%05", {}, 0, AMPLE, u"ab     ", 7},
      {u"ab%", {}, 0, AMPLE, u"ab", 2},
      {u"ab%.3", {}, 0, AMPLE, u"ab", 2},
      {u"%*", {3}, 0, AMPLE, u"   ", 3},
      {u"%-", {}, W_FMT | W_OUT, AMPLE, u"", 0},
      // Line breaks.
      {u"a\nb", {}, 0, AMPLE, u"a\r\nb", 4},
      {u"a\n\rb", {}, 0, AMPLE, u"a\r\nb", 4},
      {u"a\n\nb", {}, 0, AMPLE, u"a\r\n\r\nb", 6},
      {u"a\n\r\n\rb", {}, 0, AMPLE, u"a\r\n\r\nb", 6},
      {u"a\rb\r", {}, 0, AMPLE, u"a\rb\r", 4},
      {u"a\r\nb\r\r", {}, 0, AMPLE, u"a\r\nb\r\r", 6},
      {u"a\n", {}, W_FMT | W_OUT, AMPLE, u"a\r\n", 3},
      {u"%\n|%\r|%\r\n|", {}, 0, AMPLE, u"\r\n|\r|\r\n|", 8},
      // Truncation: the terminator always fits.
      {u"abcdef", {}, 0, 4, u"abc", 3},
      {u"abcdef", {}, W_FMT | W_OUT, 4, u"abc", 3},
      {u"abc", {}, 0, 1, u"", 0},
      {u"%5d", {42}, 0, 4, u"   ", 3},
      {u"x%d", {12345}, 0, 3, u"x1", 2},
      {u"a\nb", {}, 0, 3, u"a\r", 2},
      {u"%,d", {1234567}, 0, 6, u"1,234", 5},
      {u"%-6a|", {Ptr(Ab)}, W_OUT, 5, u"ab  ", 4},
      {u"%08X", {0xAB}, 0, 4, u"000", 3},
      {u"%g", {Ptr(GuidBytes)}, W_OUT, 10, u"61984EAE-", 9},
      {u"%*d", {1000, 1}, 0, 200, Repeat(u' ', 199), 199},
      // Format and output widths.
      {u"\u0141%d", {5}, W_FMT, AMPLE, u"A5", 2},
      {u"\u0141%d", {5}, W_FMT | W_OUT, AMPLE, u"\u01415", 2},
      {u"%s|%a|%5d", {Ptr(Wide), Ptr(Ab), 42}, W_FMT | W_OUT, AMPLE, u"wide|ab|   42", 13},
      {u"\xE9", {}, W_OUT, AMPLE, u"\u00E9", 1},
      // Bits other than the caller's have no effect.
      {u"%d|%5d",
       {42, 42},
       PRINT_LEFT_ALIGN | PRINT_PLUS_SIGN | PRINT_ZERO_FILL | PRINT_HEX | PRINT_HAS_WIDTH |
           PRINT_HAS_PRECISION | PRINT_UNSIGNED | PRINT_THOUSANDS | UNNAMED_FLAG_BITS,
       AMPLE,
       u"42|   42",
       8},
      // GUIDs.
      {u"%g", {Ptr(GuidBytes)}, 0, AMPLE, GuidText, 36},
      {u"%g", {Ptr(OddGuidBytes + 1)}, W_FMT | W_OUT, AMPLE, GuidText, 36},
      {u"%g", {Ptr(OnesGuidBytes)}, 0, AMPLE, u"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", 36},
      {u"%g", {0}, 0, AMPLE, u"<null guid>", 11},
      {u"%.4g", {Ptr(GuidBytes)}, 0, AMPLE, u"6198", 4},
      {u"%40g", {Ptr(GuidBytes)}, 0, AMPLE, u"    " + std::u16string(GuidText), 40},
      {u"%-40g|", {Ptr(GuidBytes)}, 0, AMPLE, std::u16string(GuidText) + u"    |", 41},
      // Times.
      {u"%t", {Ptr(&March2)}, 0, AMPLE, u"03/02/2024  09:05", 17},
      {u"%t", {Ptr(&LateTime)}, W_FMT | W_OUT, AMPLE, u"12/31/65535  23:59", 18},
      {u"%t", {0}, 0, AMPLE, u"<null time>", 11},
      {u"%-12t|", {0}, 0, AMPLE, u"<null time> |", 13},
      // Statuses other than the named ones.
      {u"%r", {EFIERR(14)}, 0, AMPLE, u"Not Found", 9},
      {u"%r", {EFIERR(34)}, 0, AMPLE, u"00000022", 8},
      {u"%r", {EFI_ERROR_BIT}, 0, AMPLE, u"00000000", 8},
      {u"%r", {6}, 0, AMPLE, u"00000006", 8},
      {u"%r", {0x123456789ull}, 0, AMPLE, u"23456789", 8},
      {u"%r", {EFIERR(0xFFFFFFFFFull)}, 0, AMPLE, u"FFFFFFFF", 8},
      {u"%-9r|%.3r", {0, EFIERR(2)}, 0, AMPLE, u"Success  |Inv", 13},
      // Refusals, in their order; none writes anything.
      {u"abc", {}, 0, 4, u"", 0, NULL_BUFFER, true},
      {u"abc", {}, 0, 4, u"", 0, NULL_FORMAT, true},
      {u"abc", {}, COUNT, 0, u"", 0, NULL_FORMAT, true},
      {u"abc", {}, COUNT | W_FMT, 0, u"", 0, NULL_FORMAT, true},
      {u"abc", {}, 0, TEXT_LENGTH_LIMIT + 1, u"", 0, NONE, true},
      {u"abc", {}, COUNT, TEXT_LENGTH_LIMIT + 1, u"", 0, NULL_BUFFER, true},
      {Repeat(u'a', TEXT_LENGTH_LIMIT + 1), {}, COUNT, 0, u"", 0, NULL_BUFFER, true},
      {Repeat(u'a', TEXT_LENGTH_LIMIT + 1), {}, COUNT | W_FMT, 0, u"", 0, NULL_BUFFER, true},
      {Repeat(u'a', TEXT_LENGTH_LIMIT + 1), {}, W_FMT, 8, u"", 0, NONE, true},
      {u"abc", {}, 0, 0, u"", 0, NONE, true},
      {u"abc", {}, 0, 0, u"", 0, NULL_FORMAT, true},
      // Accepted at the limits, and count-only with a buffer counts and writes nothing.
      {Repeat(u'a', TEXT_LENGTH_LIMIT), {}, COUNT, 0, u"", TEXT_LENGTH_LIMIT, NULL_BUFFER},
      {Repeat(u'a', TEXT_LENGTH_LIMIT), {}, COUNT | W_FMT, 0, u"", TEXT_LENGTH_LIMIT, NULL_BUFFER},
      {Repeat(u'a', 5), {}, 0, TEXT_LENGTH_LIMIT, u"aaaaa", 5},
      {u"ab%5d", {42}, COUNT, 0, u"", 7, NULL_BUFFER},
      {u"ab%5d", {42}, COUNT, 3, u"", 7, NULL_BUFFER},
      {u"ab%5d", {42}, COUNT, 3, u"", 7},
      {u"ab%5d", {42}, COUNT | W_OUT, 3, u"", 7},
  };
  // Codes 0 to 5 have names; 6 is covered by a row above that expects the hexadecimal form
  // "00000006".
  for (UINT64 Code = 0; Code < 6; Code++) {
    T.push_back({u"%r", {Code}, 0, AMPLE, Widen(Warnings[Code]), strlen(Warnings[Code])});
  }
  // These rows use UTF-16 for format and output, so the name lookup is exercised in both widths
  // across the two loops. Code 34, the first one past the names, has its own row and prints as
  // "00000022".
  for (UINT64 Code = 1; Code <= 33; Code++) {
    const char *Name = Errors[Code - 1];
    T.push_back({u"%r", {EFIERR(Code)}, W_FMT | W_OUT, AMPLE, Widen(Name), strlen(Name)});
  }
  return T;
}

// Runs the engine on a row through PrintToBuffer, every argument one 64-bit slot.
UINTN RunCase(const PrintCase &Case, VOID *Buffer, UINTN BufferSize, UINTN Flags) {
  std::string Narrow;
  // Just the low byte is kept, so U+0141 in a format reaches the engine as "A", which is what the
  // 8-bit output of the wide format gives too.
  for (char16_t C : Case.Format) Narrow.push_back((char)(C & 0xFF));
  const VOID *Format = (Flags & PRINT_WIDE_FORMAT) ? (const VOID *)Case.Format.c_str()
                                                   : (const VOID *)Narrow.c_str();
  if (Case.Kind == NULL_FORMAT) Format = nullptr;
  // All eight slots are passed whatever the format consumes; surplus variadic arguments are
  // ignored, and the zeros give a directive that reads too far a defined value.
  UINT64 S[8] = {};
  for (size_t I = 0; I < Case.Arguments.size() && I < 8; I++) S[I] = Case.Arguments[I];
  return PrintToBuffer(Buffer, BufferSize, Flags, Format, S[0], S[1], S[2], S[3], S[4], S[5], S[6],
                       S[7]);
}

std::u16string Decode(const std::vector<UINT8> &Bytes, size_t Characters, size_t CharSize) {
  std::u16string Text;
  for (size_t I = 0; I < Characters; I++) {
    // UTF-16 units are put together low byte first, so bytes 0x41 0x01 become U+0141. The caller
    // must supply at least Characters times CharSize bytes.
    Text.push_back(CharSize == 1 ? Bytes[I] : (char16_t)(Bytes[2 * I] | (Bytes[2 * I + 1] << 8)));
  }
  return Text;
}

std::string Describe(const PrintCase &Case) {
  std::string Text;
  // Some formats are as long as TEXT_LENGTH_LIMIT or one longer, so the trace shows the first 40
  // units at most.
  for (char16_t C : Case.Format.substr(0, 40)) {
    if (C >= 0x20 && C < 0x7F)
      Text.push_back((char)C);
    else
      Text += "\\x" + std::to_string((unsigned)C);
  }
  return "format \"" + Text + "\" flags " + std::to_string(Case.Flags) + " size " +
         std::to_string(Case.BufferSize);
}

TEST(PrintTable, EveryRowGivesItsTextAndResult) {
  for (const PrintCase &Case : Table()) {
    SCOPED_TRACE(Describe(Case));
    const size_t CharSize = (Case.Flags & PRINT_WIDE_OUTPUT) ? 2 : 1;
    // The buffer the row names, plus a guard the engine must never reach.
    const size_t Characters = std::min<size_t>(Case.BufferSize, TEXT_LENGTH_LIMIT + 1) + 8;
    // The vector has eight characters more than the size the engine is told, and the cap keeps an
    // oversized BufferSize from asking for more than the limit plus nine. A row of 4 characters in
    // UTF-16 gets 24 bytes.
    std::vector<UINT8> Bytes(Characters * CharSize, SENTINEL);
    VOID *Buffer = Case.Kind == NULL_BUFFER ? nullptr : Bytes.data();
    const UINTN Result = RunCase(Case, Buffer, Case.BufferSize, Case.Flags);
    EXPECT_EQ(Result, Case.Result);
    // For refused and count-only rows Untouched stays 0, so the loop below demands that the whole
    // vector still holds the sentinel.
    const bool Writes = !Case.Refused && !(Case.Flags & PRINT_COUNT_ONLY);
    size_t Untouched = 0;
    if (Writes) {
      EXPECT_EQ(Decode(Bytes, Result, CharSize), Case.Expected);
      EXPECT_EQ(
          Decode(std::vector<UINT8>(Bytes.begin() + Result * CharSize, Bytes.end()), 1, CharSize),
          std::u16string(1, u'\0'))
          << "terminator";
      // Checking starts right after the terminator, inside the buffer and not just in the guard.
      // "abcdef" cut to 4 characters returns 3, so bytes 4 to 11 must be untouched in 8-bit
      // output.
      Untouched = (Result + 1) * CharSize;
    }
    for (size_t I = Untouched; I < Bytes.size(); I++) {
      if (Bytes[I] != SENTINEL) {
        ADD_FAILURE() << "byte " << I << " written";
        // One report per row is enough; an overrun would otherwise give a failure for each byte.
        break;
      }
    }
  }
}

// Counting gives exactly the length that writing produces in a buffer with room to spare.
TEST(PrintTable, CountingMatchesUnlimitedWriting) {
  for (const PrintCase &Case : Table()) {
    if (Case.Refused || (Case.Flags & PRINT_COUNT_ONLY)) continue;
    SCOPED_TRACE(Describe(Case));
    // Both runs share these flags, so they differ in the count-only bit and the buffer alone.
    const UINTN Flags = Case.Flags & PRINT_CALLER_FLAGS;
    // A null buffer and a size of 0 are accepted here because of the count-only bit; the table
    // expects a writing call with either one to be refused.
    const UINTN Counted = RunCase(Case, nullptr, 0, Flags | PRINT_COUNT_ONLY);
    const size_t CharSize = (Flags & PRINT_WIDE_OUTPUT) ? 2 : 1;
    // The 16 spare characters keep a count that is slightly short from hiding itself through
    // truncation: if 5 were counted for a text of 8, the write would still return 8 and the
    // comparison fails.
    std::vector<UINT8> Bytes((Counted + 16) * CharSize, SENTINEL);
    const UINTN Written = RunCase(Case, Bytes.data(), Counted + 16, Flags);
    EXPECT_EQ(Counted, Written);
    // Other rows may have a truncated result: "%*d" with a width of 1000 writes 199 characters
    // into its 200 but counts 1000.
    if (Case.BufferSize == AMPLE) EXPECT_EQ(Counted, Case.Result);
  }
}

// The same for every row in all four pairs of format and output widths: counting reads a UTF-16
// format its own way.
TEST(PrintTable, CountingMatchesWritingInEveryWidth) {
  for (const PrintCase &Case : Table()) {
    if (Case.Refused || (Case.Flags & PRINT_COUNT_ONLY)) continue;
    // The row's own flags are replaced, not extended, so the expected text may not apply;
    // agreement between counting and writing is what is checked.
    for (const UINTN Widths : {UINTN(0), W_FMT, W_OUT, W_FMT | W_OUT}) {
      SCOPED_TRACE(Describe(Case) + " widths " + std::to_string(Widths));
      const UINTN Counted = RunCase(Case, nullptr, 0, Widths | PRINT_COUNT_ONLY);
      const size_t CharSize = (Widths & W_OUT) ? 2 : 1;
      std::vector<UINT8> Bytes((Counted + 16) * CharSize, SENTINEL);
      EXPECT_EQ(Counted, RunCase(Case, Bytes.data(), Counted + 16, Widths));
    }
  }
}

}  // namespace
