// SPDX-License-Identifier: MIT
// The thin entry points around the engine, the fill routine, and the argument-list patterns
// the text pool relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "print/print.h"
#include "print/value_renderings.h"

namespace {

// Checks the UTF-16 entry point whose size is in bytes, the engine's count and write modes, the
// fill routine and the status name tables against fixed inputs. Output buffers start out full of a
// filler value, so a test can tell which elements a call left alone. Two variadic helpers run the
// engine twice, first for the length and then for the text; one restarts the argument list between
// the runs, the other passes the same list again.
TEST(UnicodePrintToBuffer, SizeIsInBytesAndAnOddByteIsDropped) {
  struct Row {
    // Seven bytes hold three whole CHAR16 units, so two characters and the terminator fit; two
    // bytes hold the terminator alone and give 0.
    UINTN Bytes;
    const char16_t *Expected;
    UINTN Result;
  } Rows[] = {{64, u"ab-12", 5}, {7, u"ab", 2}, {5, u"a", 1}, {2, u"", 0}};
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Bytes);
    CHAR16 Buffer[32];
    std::fill(std::begin(Buffer), std::end(Buffer), u'#');
    EXPECT_EQ(UnicodePrintToBuffer(Buffer, R.Bytes, u"%a-%d", "ab", (UINT64)12), R.Result);
    EXPECT_EQ(std::u16string(Buffer), R.Expected);
    EXPECT_EQ(Buffer[R.Result + 1], u'#');
  }
}

TEST(UnicodePrintToBuffer, OneByteIsNoBufferAndIsRefused) {
  CHAR16 Buffer[2] = {u'#', u'#'};
  EXPECT_EQ(UnicodePrintToBuffer(Buffer, 1, u"abc"), 0u);
  EXPECT_EQ(Buffer[0], u'#');
}

// The text pool's shape: one variadic call, counted and then written from the same start.
UINTN CountThenWrite(std::u16string &Text, const CHAR16 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  const UINTN Needed = PrintCore(nullptr, 0, 0x2140, Format, Arguments);
  va_end(Arguments);
  Text.assign(Needed + 1, u'#');
  // A list already handed to another function is not portably reusable, so the second pass starts
  // a fresh one.
  va_start(Arguments, Format);
  const UINTN Written = PrintCore(Text.data(), Needed + 1, 0x140, Format, Arguments);
  va_end(Arguments);
  EXPECT_EQ(Written, Needed);
  EXPECT_EQ(Text[Needed], 0);
  Text.resize(Written);
  return Needed;
}

TEST(PrintCore, CountsThenWritesThroughOneArgumentList) {
  static const UINT8 Guid[16] = {0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45,
                                 0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03};
  std::u16string Text;
  EXPECT_EQ(CountThenWrite(Text, u"Pci(0x%x,0x%x)/%s(%g,%r)", (UINT64)0x1F, (UINT64)3, u"Ven", Guid,
                           EFI_NOT_FOUND),
            65u);
  EXPECT_EQ(Text, u"Pci(0x1F,0x3)/Ven(61984EAE-5D17-458B-9292-7C7D0CBD0903,Not Found)");
}

// The engine reads its own copy of the list, so the caller's list still starts at the first
// argument afterwards.
UINTN TwicePerList(std::u16string &Text, const CHAR16 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  const UINTN Needed = PrintCore(nullptr, 0, 0x2140, Format, Arguments);
  Text.assign(Needed + 1, u'#');
  const UINTN Written = PrintCore(Text.data(), Needed + 1, 0x140, Format, Arguments);
  va_end(Arguments);
  Text.resize(Written);
  return Needed;
}

TEST(PrintCore, LeavesTheCallersArgumentListAtItsStart) {
  std::u16string Text;
  EXPECT_EQ(TwicePerList(Text, u"%d,%a", (UINT64)7, "x"), 3u);
  EXPECT_EQ(Text, u"7,x");
}

TEST(FillCharacters, StoresUpToTheCountOrTheEnd) {
  struct Row {
    INTN Repeat;
    UINTN CharSize;
    size_t Room;  // bytes before End
    std::vector<UINT8> Expected;
  } Rows[] = {
      {3, 1, 8, {0x41, 0x41, 0x41}},
      {0, 1, 8, {}},
      {-2, 2, 8, {}},
      {5, 1, 2, {0x41, 0x41}},
      {2, 2, 8, {0x41, 0x26, 0x41, 0x26}},
      {9, 2, 4, {0x41, 0x26, 0x41, 0x26}},
      {9, 2, 3, {0x41, 0x26}},
      {1, 2, 1, {}},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Repeat);
    std::vector<UINT8> Bytes(16, 0xEE);
    CHAR8 *Start = (CHAR8 *)Bytes.data();
    // One-byte characters take the low byte of 0x2641, two-byte ones store 0x41 and then 0x26.
    // With three bytes of room a two-byte fill stores one character and stops, because half a
    // character must not be written.
    CHAR8 *Next = FillCharacters(Start, Start + R.Room, R.Repeat, 0x2641, R.CharSize);
    EXPECT_EQ((size_t)(Next - Start), R.Expected.size());
    EXPECT_EQ(std::vector<UINT8>(Bytes.begin(), Bytes.begin() + R.Expected.size()), R.Expected);
    EXPECT_EQ(Bytes[R.Expected.size()], 0xEE);
  }
}

TEST(StatusNames, TablesHoldEveryCodeAndNothingAtErrorZero) {
  EXPECT_EQ(std::size(WarningStatusNames), 6u);
  EXPECT_EQ(std::size(ErrorStatusNames), 34u);
  // Entry 0 would be the error bit with a zero code, which has no name, so a lookup by code has to
  // cope with null here.
  EXPECT_EQ(ErrorStatusNames[0], nullptr);
  for (size_t Code = 1; Code < std::size(ErrorStatusNames); Code++) {
    EXPECT_NE(ErrorStatusNames[Code], nullptr) << Code;
  }
}

}  // namespace
