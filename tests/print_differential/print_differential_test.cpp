// SPDX-License-Identifier: MIT
// The format engine and the text pool against digests recorded from the engine as it was
// before its fast paths: a large fixed-seed set of random formats and arguments, run in every
// flag combination and at several buffer sizes, the bytes past each buffer included, and
// random append sequences on a text pool. Any change in any output byte, result or count
// changes a digest.
//
// The program runs a second time, whole, on the built driver image (its PrintCore and
// TextPoolAppend), against the same digests.
//
// When a digest differs, set I2CDXE_PRINT_DIFFERENTIAL_DUMP to a file name: every case is
// written there, one line each (group, case, result, output bytes); a dump from the older
// engine and one from the newer, compared with diff, show the first case that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devicepath/to_text/text_pool.h"
#include "print/print.h"
#include "sim/image/link_map.h"
#include "sim/image/pe_image.h"
#include "support/support.h"
#include "tests/common/differential_random.h"
#include "tests/common/driver_under_test.h"
#include "tests/common/sim_firmware_test.h"

namespace {

constexpr unsigned SLOTS = 24;  // arguments passed to every call; a format consumes fewer
constexpr unsigned FORMATS = 10000;
constexpr unsigned POOL_SEQUENCES = 3000;
constexpr UINT8 SENTINEL = 0xA5;
constexpr UINTN GUARD = 6;  // characters past the buffer that are checked

using RANDOM = DIFFERENTIAL_RANDOM;
using DIGEST = DIFFERENTIAL_DIGEST;

// The texts, GUIDs and times the pointer arguments point into, some of them at odd addresses.
struct ARGUMENT_STORE {
  std::vector<std::string> Narrow;
  std::vector<std::vector<UINT8>> Wide;  // UTF-16 code units, low byte first, from byte 1
  std::vector<std::vector<UINT8>> Guids;
  std::vector<std::vector<UINT8>> Times;

  ARGUMENT_STORE() {
    Narrow = {"",
              "a",
              "hello",
              "BOOTX64.EFI",
              "\xE9t\xE9",
              "with blanks and, commas",
              std::string(70, 'z'),
              "\x7F\x80\xFF"};
    const std::u16string WideTexts[] = {u"",
                                        u"w",
                                        u"wide text",
                                        u"\u0141\u00E9\u2603",
                                        u"\uFFFF\u0100",
                                        std::u16string(50, u'y'),
                                        u"\\EFI\\BOOT"};
    for (const std::u16string &Text : WideTexts) {
      for (UINTN Offset : {0u, 1u}) {
        std::vector<UINT8> Bytes(Offset);
        for (char16_t Unit : Text) {
          Bytes.push_back(UINT8(Unit));
          Bytes.push_back(UINT8(Unit >> 8));
        }
        Bytes.push_back(0);
        Bytes.push_back(0);
        Wide.push_back(Bytes);
      }
    }
    RANDOM Random{77};
    for (unsigned Index = 0; Index < 8; Index++) {
      std::vector<UINT8> Guid(17);
      for (UINT8 &Byte : Guid) Byte = UINT8(Index == 0 ? 0 : Index == 1 ? 0xFF : Random.Next());
      Guids.push_back(Guid);
    }
    for (unsigned Index = 0; Index < 8; Index++) {
      std::vector<UINT8> Time(17);
      for (UINT8 &Byte : Time) Byte = UINT8(Random.Next());
      if (Index == 0) std::fill(Time.begin(), Time.end(), 0);
      if (Index == 1) std::fill(Time.begin(), Time.end(), 0xFF);
      if (Index == 2) {  // 2 March 2024, 9:05
        const UINT8 March2[] = {0, 0xE8, 0x07, 3, 2, 9, 5, 59};
        std::copy(std::begin(March2), std::end(March2), Time.begin());
      }
      Times.push_back(Time);
    }
  }
};

const ARGUMENT_STORE &Store() {
  static const ARGUMENT_STORE Built;
  return Built;
}

UINT64 Pointer(const void *Address) { return (UINT64)(uintptr_t)Address; }

// One random format (as UTF-16 code units, none with a zero low byte, so that it narrows to
// the same length) and the arguments its directives consume.
struct FORMAT_CASE {
  std::u16string Units;
  UINT64 Slots[SLOTS] = {};
};

constexpr char16_t LiteralUnits[] = {u'a',    u'Z',  u'0',  u'9', u' ',    u',',     u'(',
                                     u')',    u'-',  u'\\', u'.', u'\xE9', u'\x141', u'\x2603',
                                     u'\xFF', u'\n', u'\r', u'x', u'l',    u'*'};
constexpr char16_t Conversions[] = {u'a', u's', u'S', u'c', u'd',  u'u',  u'x', u'X', u'p',    u'g',
                                    u't', u'r', u'%', u'i', u'\n', u'\r', u'Z', u'#', u'\x141'};
constexpr char16_t Modifiers[] = {u'-', u'+', u' ', u',', u'l', u'L', u'.', u'0', u'*'};
constexpr UINT64 Numbers[] = {0,
                              1,
                              7,
                              42,
                              255,
                              1234,
                              1234567,
                              0x7FFFFFFFull,
                              0x80000000ull,
                              0xFFFFFFFFull,
                              ~0ull,
                              0xFFFFFFFF80000000ull,
                              0x8000000000000000ull,
                              0x123456789ABCDEFull,
                              10000000000000000000ull,
                              999,
                              1000};
constexpr UINT64 Statuses[] = {0,
                               1,
                               5,
                               6,
                               0x8000000000000000ull,
                               0x8000000000000001ull,
                               0x800000000000000Eull,
                               0x8000000000000021ull,
                               0x8000000000000022ull,
                               0x12345678ABCDEFull,
                               ~0ull};
constexpr UINT64 Counts[] = {0, 1, 2, 3, 5, 8, 12, 20, 37, 64};

UINT64 RandomNumber(RANDOM &Random) {
  switch (Random.Below(4)) {
    case 0:
      return Random.Next();
    case 1:
      return Random.Below(100000);
    case 2:
      return (UINT64)(INT64)(INT32)(UINT32)Random.Next();
    default:
      return Random.Pick(Numbers);
  }
}

// Widths and precisions stay small unless Huge: a text pool cannot take a huge count.
UINT64 RandomCount(RANDOM &Random, bool Huge) {
  if (Huge && Random.OneIn(12)) return Random.OneIn(2) ? ~0ull : 0x8000000000000001ull;
  return Random.Pick(Counts);
}

FORMAT_CASE RandomFormat(RANDOM &Random, bool Huge) {
  const ARGUMENT_STORE &Arguments = Store();
  FORMAT_CASE Case;
  unsigned Used = 0;
  const unsigned Pieces = unsigned(Random.Below(Random.OneIn(8) ? 40 : 10)) + 1;
  for (unsigned Piece = 0; Piece < Pieces && Used + 3 <= SLOTS; Piece++) {
    if (Random.OneIn(3)) {
      const unsigned Length = unsigned(Random.Below(Random.OneIn(4) ? 60 : 8)) + 1;
      for (unsigned Index = 0; Index < Length; Index++) {
        Case.Units += Random.OneIn(3) ? Random.Pick(LiteralUnits) : char16_t(u'a' + Index % 26);
      }
      continue;
    }
    Case.Units += u'%';
    const unsigned ModifierCount = unsigned(Random.Below(5));
    for (unsigned Index = 0; Index < ModifierCount; Index++) {
      const char16_t Modifier =
          Random.OneIn(3) ? char16_t(u'1' + Random.Below(9)) : Random.Pick(Modifiers);
      // Digits next to digits would make one long number: widths stay below 100.
      const bool AfterDigit = Case.Units.back() >= u'0' && Case.Units.back() <= u'9';
      if (AfterDigit && Modifier >= u'0' && Modifier <= u'9') continue;
      if (Modifier == u'*') {
        if (Used + 2 > SLOTS) continue;
        Case.Slots[Used++] = RandomCount(Random, Huge);
      }
      if (Modifier >= u'1' && Modifier <= u'9') {
        Case.Units += Modifier;
        if (Random.OneIn(3)) Case.Units += char16_t(u'0' + Random.Below(10));
        continue;
      }
      Case.Units += Modifier;
    }
    // A format may end inside its last directive.
    if (Piece + 1 == Pieces && Random.OneIn(10)) break;
    const char16_t Conversion = Random.Pick(Conversions);
    Case.Units += Conversion;
    UINT64 &Slot = Case.Slots[Used];
    switch (Conversion) {
      case u'a':
        Slot = Random.OneIn(10)
                   ? 0
                   : Pointer(Arguments.Narrow[Random.Below(Arguments.Narrow.size())].c_str());
        Used++;
        break;
      case u's':
      case u'S': {
        const std::vector<UINT8> &Text = Arguments.Wide[Random.Below(Arguments.Wide.size())];
        Slot = Random.OneIn(10) ? 0 : Pointer(Text.data() + (Text.size() % 2));
        Used++;
        break;
      }
      case u'c': {
        const UINT64 Characters[] = {0, u'A', u'%', 0x141, 0xFFFF, 0x12340041, u'\n'};
        Slot = Random.OneIn(3) ? Random.Next() : Random.Pick(Characters);
        Used++;
        break;
      }
      case u'd':
      case u'u':
      case u'x':
      case u'X':
      case u'p':
        Slot = RandomNumber(Random);
        Used++;
        break;
      case u'g': {
        const std::vector<UINT8> &Guid = Arguments.Guids[Random.Below(Arguments.Guids.size())];
        Slot = Random.OneIn(10) ? 0 : Pointer(Guid.data() + Random.Below(2));
        Used++;
        break;
      }
      case u't': {
        const std::vector<UINT8> &Time = Arguments.Times[Random.Below(Arguments.Times.size())];
        Slot = Random.OneIn(10) ? 0 : Pointer(Time.data() + Random.Below(2));
        Used++;
        break;
      }
      case u'r':
        Slot = Random.OneIn(4) ? Random.Next() : Random.Pick(Statuses);
        Used++;
        break;
      default:
        break;
    }
  }
  return Case;
}

std::vector<FORMAT_CASE> FormatCases() {
  RANDOM Random{0x5EED0016ull};
  std::vector<FORMAT_CASE> Cases;
  for (unsigned Index = 0; Index < FORMATS; Index++) Cases.push_back(RandomFormat(Random, true));
  return Cases;
}

// The format in the width the flags ask for, NUL-terminated.
std::vector<UINT8> FormatBytes(const std::u16string &Units, bool Wide) {
  std::vector<UINT8> Bytes;
  for (char16_t Unit : Units) {
    Bytes.push_back(UINT8(Unit));
    if (Wide) Bytes.push_back(UINT8(Unit >> 8));
  }
  Bytes.push_back(0);
  if (Wide) Bytes.push_back(0);
  return Bytes;
}

// The image's PrintCore and TextPoolAppend follow the UEFI calling convention, whose argument
// list is a pointer to consecutive 64-bit slots.
typedef UINTN(EFIAPI *IMAGE_PRINT_CORE)(VOID *Buffer, UINTN BufferSize, UINTN Flags,
                                        const VOID *Format, UINT64 *Arguments);
typedef CHAR16 *(EFIAPI *IMAGE_TEXT_POOL_APPEND)(TEXT_POOL *Pool, const CHAR16 *Format, ...);

// The engine of the build this program runs on: the host build's, or the image's, found by
// name in the link map written beside it.
struct ENGINE {
  IMAGE_PRINT_CORE ImagePrintCore = nullptr;
  IMAGE_TEXT_POOL_APPEND ImageTextPoolAppend = nullptr;

  ENGINE() {
    const PeImage *Image = DriverUnderTest().Image();
    if (Image == nullptr) return;
    std::string Error;
    const std::optional<LinkMap> Map = LinkMap::ReadFile(LinkMapPathFor(I2CDXE_IMAGE_FILE), Error);
    if (!Map) throw std::runtime_error(Error);
    const std::optional<uint32_t> PrintCoreRva = Map->Find("PrintCore");
    const std::optional<uint32_t> AppendRva = Map->Find("TextPoolAppend");
    if (!PrintCoreRva || !AppendRva) throw std::runtime_error("the image's map lacks the engine");
    ImagePrintCore = reinterpret_cast<IMAGE_PRINT_CORE>(Image->Base() + *PrintCoreRva);
    ImageTextPoolAppend = reinterpret_cast<IMAGE_TEXT_POOL_APPEND>(Image->Base() + *AppendRva);
  }
};

const ENGINE &Engine() {
  static const ENGINE Found;
  return Found;
}

UINTN CallPrint(VOID *Buffer, UINTN Size, UINTN Flags, const VOID *Format, const UINT64 *S) {
  if (Engine().ImagePrintCore != nullptr) {
    UINT64 Slots[SLOTS];
    std::copy(S, S + SLOTS, Slots);
    return Engine().ImagePrintCore(Buffer, Size, Flags, Format, Slots);
  }
  return PrintToBuffer(Buffer, Size, Flags, Format, S[0], S[1], S[2], S[3], S[4], S[5], S[6], S[7],
                       S[8], S[9], S[10], S[11], S[12], S[13], S[14], S[15], S[16], S[17], S[18],
                       S[19], S[20], S[21], S[22], S[23]);
}

CHAR16 *CallAppend(TEXT_POOL *Pool, const CHAR16 *Format, const UINT64 *S) {
  if (Engine().ImageTextPoolAppend != nullptr) {
    return Engine().ImageTextPoolAppend(Pool, Format, S[0], S[1], S[2], S[3], S[4], S[5], S[6],
                                        S[7], S[8], S[9], S[10], S[11], S[12], S[13], S[14], S[15],
                                        S[16], S[17], S[18], S[19], S[20], S[21], S[22], S[23]);
  }
  return TextPoolAppend(Pool, Format, S[0], S[1], S[2], S[3], S[4], S[5], S[6], S[7], S[8], S[9],
                        S[10], S[11], S[12], S[13], S[14], S[15], S[16], S[17], S[18], S[19], S[20],
                        S[21], S[22], S[23]);
}

// Writes every case to the file named by I2CDXE_PRINT_DIFFERENTIAL_DUMP, when it is set.
class CASE_DUMP {
 public:
  CASE_DUMP() {
    const char *Name = std::getenv("I2CDXE_PRINT_DIFFERENTIAL_DUMP");
    if (Name != nullptr) File = std::fopen(Name, "a");
  }
  ~CASE_DUMP() {
    if (File != nullptr) std::fclose(File);
  }
  void Line(const std::string &Group, size_t Case, UINT64 Result, const UINT8 *Bytes, size_t Size) {
    if (File == nullptr) return;
    std::fprintf(File, "%s %zu %llu ", Group.c_str(), Case, (unsigned long long)Result);
    for (size_t Index = 0; Index < Size; Index++) std::fprintf(File, "%02x", Bytes[Index]);
    std::fputc('\n', File);
  }

 private:
  FILE *File = nullptr;
};

struct GROUP {
  const char *Name;
  UINTN Flags;
  UINTN Size;  // characters; 0 with count-only passes no buffer
  UINT64 Digest;
};

constexpr UINTN NF = 0, WF = PRINT_WIDE_FORMAT, WO = PRINT_WIDE_OUTPUT, CO = PRINT_COUNT_ONLY;

// Recorded from the engine before its fast paths.
constexpr GROUP Groups[] = {
    {"8-bit format, 8-bit output, 1-character buffer", NF, 1, 0xea7a9ad091828e25ull},
    {"8-bit format, 8-bit output, 2-character buffer", NF, 2, 0x132840731aec98dfull},
    {"8-bit format, 8-bit output, 3-character buffer", NF, 3, 0xdedb41ddb4e9575cull},
    {"8-bit format, 8-bit output, 7-character buffer", NF, 7, 0x69a6f4701d042835ull},
    {"8-bit format, 8-bit output, 16-character buffer", NF, 16, 0xcc4ec903d36a5fbeull},
    {"8-bit format, 8-bit output, 40-character buffer", NF, 40, 0xac3876b11a9d95caull},
    {"8-bit format, 8-bit output, 300-character buffer", NF, 300, 0x51c51ffbdaa8a0ceull},
    {"8-bit format, 8-bit output, count-only, no buffer", NF | CO, 0, 0xf7a86e2554cbd62aull},
    {"8-bit format, 8-bit output, count-only, 16-character buffer", NF | CO, 16,
     0x8aac329f9b24276aull},
    {"UTF-16 format, 8-bit output, 1-character buffer", WF, 1, 0xea7a9ad091828e25ull},
    {"UTF-16 format, 8-bit output, 2-character buffer", WF, 2, 0x132840731aec98dfull},
    {"UTF-16 format, 8-bit output, 3-character buffer", WF, 3, 0xdedb41ddb4e9575cull},
    {"UTF-16 format, 8-bit output, 7-character buffer", WF, 7, 0x69a6f4701d042835ull},
    {"UTF-16 format, 8-bit output, 16-character buffer", WF, 16, 0xcc4ec903d36a5fbeull},
    {"UTF-16 format, 8-bit output, 40-character buffer", WF, 40, 0xac3876b11a9d95caull},
    {"UTF-16 format, 8-bit output, 300-character buffer", WF, 300, 0x51c51ffbdaa8a0ceull},
    {"UTF-16 format, 8-bit output, count-only, no buffer", WF | CO, 0, 0xf7a86e2554cbd62aull},
    {"UTF-16 format, 8-bit output, count-only, 16-character buffer", WF | CO, 16,
     0x8aac329f9b24276aull},
    {"8-bit format, UTF-16 output, 1-character buffer", WO, 1, 0x54fac97b3df7ea65ull},
    {"8-bit format, UTF-16 output, 2-character buffer", WO, 2, 0xdf0873ca3d85d6ull},
    {"8-bit format, UTF-16 output, 3-character buffer", WO, 3, 0x5e5510044159b2a6ull},
    {"8-bit format, UTF-16 output, 7-character buffer", WO, 7, 0xe5792a73bde970b3ull},
    {"8-bit format, UTF-16 output, 16-character buffer", WO, 16, 0xaf99093b2818b8cdull},
    {"8-bit format, UTF-16 output, 40-character buffer", WO, 40, 0xe5962002272d0e52ull},
    {"8-bit format, UTF-16 output, 300-character buffer", WO, 300, 0x21c8ea8fc7c7034ull},
    {"8-bit format, UTF-16 output, count-only, no buffer", WO | CO, 0, 0x96ff29757a0f14eaull},
    {"8-bit format, UTF-16 output, count-only, 16-character buffer", WO | CO, 16,
     0xd5265afe61a6502aull},
    {"UTF-16 format, UTF-16 output, 1-character buffer", WF | WO, 1, 0x54fac97b3df7ea65ull},
    {"UTF-16 format, UTF-16 output, 2-character buffer", WF | WO, 2, 0x7e9fe15bd015e8ccull},
    {"UTF-16 format, UTF-16 output, 3-character buffer", WF | WO, 3, 0xc06d736bba92eaefull},
    {"UTF-16 format, UTF-16 output, 7-character buffer", WF | WO, 7, 0xccb8f7b4b48b5fd9ull},
    {"UTF-16 format, UTF-16 output, 16-character buffer", WF | WO, 16, 0x8315c5c4462b828dull},
    {"UTF-16 format, UTF-16 output, 40-character buffer", WF | WO, 40, 0x5cd1d352756f3df1ull},
    {"UTF-16 format, UTF-16 output, 300-character buffer", WF | WO, 300, 0xa27ecdcaf304eb2dull},
    {"UTF-16 format, UTF-16 output, count-only, no buffer", WF | WO | CO, 0, 0x96ff29757a0f14eaull},
    {"UTF-16 format, UTF-16 output, count-only, 16-character buffer", WF | WO | CO, 16,
     0xd5265afe61a6502aull},
};

TEST(PrintDifferential, RandomFormatsInEveryModeAndBufferSize) {
  const std::vector<FORMAT_CASE> Cases = FormatCases();
  CASE_DUMP Dump;
  std::vector<UINT8> Buffer;
  for (const GROUP &Group : Groups) {
    SCOPED_TRACE(Group.Name);
    const bool WideOutput = (Group.Flags & WO) != 0;
    const UINTN Bytes = (Group.Size + GUARD) * (WideOutput ? 2 : 1);
    DIGEST Digest;
    for (size_t Index = 0; Index < Cases.size(); Index++) {
      const std::vector<UINT8> Format = FormatBytes(Cases[Index].Units, (Group.Flags & WF) != 0);
      Buffer.assign(Bytes, SENTINEL);
      const bool NoBuffer = (Group.Flags & CO) && Group.Size == 0;
      const UINTN Result = CallPrint(NoBuffer ? nullptr : Buffer.data(), Group.Size, Group.Flags,
                                     Format.data(), Cases[Index].Slots);
      Digest.Add(Result);
      Digest.Add(Buffer.data(), Buffer.size());
      Dump.Line(Group.Name, Index, Result, Buffer.data(), Buffer.size());
    }
    EXPECT_EQ(Digest.Value, Group.Digest)
        << "recorded as {\"" << Group.Name << "\", ..., 0x" << std::hex << Digest.Value << "ull}";
  }
}

// The engine lays out a number of up to 24 characters whole and a wider one piece by piece:
// fields on both sides of that boundary, cut by a small buffer, and counted, in both output
// widths and on both builds.
TEST(PrintDifferential, NumberFieldsAtTheWholeLayoutBoundary) {
  struct FIELD_CASE {
    const char *Format;
    UINT64 Value;
    UINTN Size;
    std::string Expected;
  };
  const FIELD_CASE Cases[] = {
      {"%024d", (UINT64)-42, 64, "-" + std::string(21, '0') + "42"},
      {"%025d", (UINT64)-42, 64, "-" + std::string(22, '0') + "42"},
      {"%-24x|", 0xAB, 64, "AB" + std::string(22, ' ') + "|"},
      {"%-25x|", 0xAB, 64, "AB" + std::string(23, ' ') + "|"},
      {"%24lX", 0x123456789ABCDEFull, 64, std::string(9, '0') + "123456789ABCDEF"},
      {"%25u", 7, 64, std::string(24, ' ') + "7"},
      {"%23d|", (UINT64)-1, 64, std::string(21, ' ') + "-1|"},
      {"%024X", 0xAB, 10, std::string(9, '0')},
      {"%-24d|", 5, 20, "5" + std::string(18, ' ')},
  };
  for (const FIELD_CASE &Case : Cases) {
    for (const UINTN Output : {NF, WO}) {
      SCOPED_TRACE(std::string(Case.Format) + (Output ? " to UTF-16" : " to 8-bit"));
      const UINTN CharSize = Output ? 2 : 1;
      UINT64 Slots[SLOTS] = {Case.Value};
      std::vector<UINT8> Buffer((Case.Size + GUARD) * CharSize, SENTINEL);
      const UINTN Written = CallPrint(Buffer.data(), Case.Size, Output, Case.Format, Slots);
      ASSERT_EQ(Written, Case.Expected.size());
      std::vector<UINT8> Expected((Case.Size + GUARD) * CharSize, SENTINEL);
      for (size_t Index = 0; Index <= Case.Expected.size(); Index++) {
        const UINT8 Character = Index < Case.Expected.size() ? (UINT8)Case.Expected[Index] : 0;
        Expected[Index * CharSize] = Character;
        if (Output) Expected[Index * CharSize + 1] = 0;
      }
      EXPECT_EQ(Buffer, Expected);
      if (Case.Size == 64) {
        EXPECT_EQ(CallPrint(nullptr, 0, Output | CO, Case.Format, Slots), Written);
      }
    }
  }
}

using PrintDifferentialPool = SimFirmwareTest;

constexpr UINT64 PoolDigest = 0x6af210ab90fe6962ull;

// Append sequences on fresh pools: after every append the count and the appended text with its
// terminator, and at the end the whole text.
TEST_F(PrintDifferentialPool, AppendSequences) {
  RANDOM Random{0x9001ull};
  CASE_DUMP Dump;
  DIGEST Digest;
  for (unsigned Sequence = 0; Sequence < POOL_SEQUENCES; Sequence++) {
    TEXT_POOL Pool = {};
    const unsigned Appends = unsigned(Random.Below(12)) + 1;
    for (unsigned Append = 0; Append < Appends; Append++) {
      const FORMAT_CASE Case = RandomFormat(Random, false);
      const std::vector<UINT8> Format = FormatBytes(Case.Units, true);
      const UINTN Before = Pool.Count;
      const CHAR16 *Text = CallAppend(&Pool, (const CHAR16 *)Format.data(), Case.Slots);
      ASSERT_EQ(Text, Pool.Text);
      ASSERT_NE(Text, nullptr);
      ASSERT_GE(Pool.Count, Before);
      // The appended text and its terminator; the whole text once the sequence ends.
      Digest.Add(Pool.Count);
      Digest.Add(Text + Before, (Pool.Count - Before + 1) * sizeof(CHAR16));
      Dump.Line("pool", Sequence, Pool.Count, (const UINT8 *)(Text + Before),
                (Pool.Count - Before + 1) * sizeof(CHAR16));
    }
    Digest.Add(Pool.Text, (Pool.Count + 1) * sizeof(CHAR16));
    FreeBootPool(Pool.Text);
  }
  EXPECT_EQ(Digest.Value, PoolDigest) << "recorded as 0x" << std::hex << Digest.Value << "ull";
}

}  // namespace
