// SPDX-License-Identifier: MIT
// PrintCore on arbitrary formats. The argument list is derived from the format by reading its
// directives the way the engine does, so every argument a directive takes is of its kind:
// valid texts, GUIDs and times (or null) for "a", "s", "S", "g" and "t", integers otherwise.
//
// Input: byte 0 flags (1 UTF-16 format, 2 UTF-16 output; UTF-16 texts are naturally aligned),
// byte 1 buffer size in characters, then the format (UTF-16 formats two bytes a character).
// Checks: the result of counting equals the result of writing into a buffer just large enough;
// a smaller buffer receives the first BufferSize - 1 characters of that text and its NUL, and
// nothing is written outside it.
#include <algorithm>
#include <cstdarg>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "print/print.h"
#include "sim/support/host_random.h"

namespace {

constexpr size_t SLOT_COUNT = 24;

enum class SLOT { Integer, Width, Text8, Text16, Guid, Time };

const char *const Texts8[] = {"", "a", "abc", "Hello, world", "0123456789ABCDEFGHIJKLMNOPQRSTUV"};
const char16_t *const Texts16[] = {u"", u"x", u"wide\u00E9", u"\\EFI\\BOOT\\BOOTX64.EFI",
                                   u"\u4E2D\u6587 text"};
const EFI_GUID Guids[] = {
    {0x61984EAE, 0x5D17, 0x458B, {0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03}},
    {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
const EFI_TIME Times[] = {{2024, 3, 2, 9, 5, 0, 0, 0, 0, 0, 0},
                          {65535, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0}};
const uint64_t Integers[] = {0,
                             1,
                             7,
                             42,
                             0x7FFFFFFF,
                             0x80000000,
                             0xFFFFFFFF,
                             0x8000000000000000ull,
                             0xFFFFFFFFFFFFFFFFull,
                             1234567};

template <typename T, size_t N>
const T *Pick(const T (&Table)[N], HOST_RANDOM &Random) {
  const uint64_t Choice = Random.Next() % (N + 1);
  return Choice == N ? nullptr : &Table[Choice];  // null as often as any one entry
}

// The argument kinds of the directives of Format, in order, as PrintCore consumes them;
// false when there are more than SLOT_COUNT or a width or precision of over six digits.
template <typename CHAR>
bool ScanFormat(const CHAR *Format, std::vector<SLOT> &Slots) {
  for (size_t Index = 0; Format[Index] != 0; Index++) {
    if (Format[Index] != '%') continue;
    for (;;) {
      const char16_t Character = Format[++Index];
      if (Character == '-' || Character == '+' || Character == ' ' || Character == ',' ||
          Character == 'l' || Character == 'L' || Character == '.') {
        continue;
      }
      if (Character >= '0' && Character <= '9') {
        // Widths beyond six digits only make the count wrap around 2^64; no caller has them.
        size_t Digits = 1;
        while (Format[Index + 1] >= '0' && Format[Index + 1] <= '9') Index++, Digits++;
        if (Digits > 6) return false;
        continue;
      }
      if (Character == '*') {
        Slots.push_back(SLOT::Width);  // a width or a precision: one full slot
        continue;
      }
      break;
    }
    switch (Format[Index]) {
      case 'd':
      case 'u':
      case 'x':
      case 'X':
      case 'p':
      case 'c':
      case 'r':
        Slots.push_back(SLOT::Integer);
        break;
      case 'a':
        Slots.push_back(SLOT::Text8);
        break;
      case 's':
      case 'S':
        Slots.push_back(SLOT::Text16);
        break;
      case 'g':
        Slots.push_back(SLOT::Guid);
        break;
      case 't':
        Slots.push_back(SLOT::Time);
        break;
      case 0:
        Index--;
        break;  // the format ended inside the directive
      default:
        break;
    }
  }
  return Slots.size() <= SLOT_COUNT;
}

uint64_t SlotValue(SLOT Kind, HOST_RANDOM &Generator) {
  switch (Kind) {
    case SLOT::Integer: {
      const uint64_t Random = Generator.Next();
      return Random & 1 ? Random : Integers[(Random >> 1) % std::size(Integers)];
    }
    case SLOT::Width: {
      const uint64_t Random = Generator.Next();
      return Random % 16 == 0 ? Random % 1000000 : Random % 48;
    }
    case SLOT::Text8: {
      const char *const *Text = Pick(Texts8, Generator);
      return uint64_t(uintptr_t(Text ? *Text : nullptr));
    }
    case SLOT::Text16: {
      const char16_t *const *Text = Pick(Texts16, Generator);
      return uint64_t(uintptr_t(Text ? *Text : nullptr));
    }
    case SLOT::Guid:
      return uint64_t(uintptr_t(Pick(Guids, Generator)));
    case SLOT::Time:
      return uint64_t(uintptr_t(Pick(Times, Generator)));
  }
  return 0;
}

UINTN Print(VOID *Buffer, UINTN Size, UINTN Flags, const VOID *Format, const uint64_t *A) {
  return PrintToBuffer(Buffer, Size, Flags, Format, A[0], A[1], A[2], A[3], A[4], A[5], A[6], A[7],
                       A[8], A[9], A[10], A[11], A[12], A[13], A[14], A[15], A[16], A[17], A[18],
                       A[19], A[20], A[21], A[22], A[23]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 2) return 0;
  const bool WideFormat = Data[0] & 1, WideOutput = Data[0] & 2;
  const UINTN BufferSize = Data[1];
  const uint8_t *FormatBytes = Data + 2;
  const size_t FormatSize = Size - 2;

  // The format, NUL-terminated.
  std::vector<char16_t> Storage(FormatSize / 2 + 2, 0);
  uint8_t *Format = reinterpret_cast<uint8_t *>(Storage.data());
  std::vector<SLOT> Kinds;
  if (WideFormat) {
    const std::vector<char16_t> Text = WideText(FormatBytes, FormatSize);
    std::memcpy(Format, Text.data(), Text.size() * 2);
    if (!ScanFormat(Text.data(), Kinds)) return -1;
  } else {
    std::memcpy(Format, FormatBytes, FormatSize);
    if (!ScanFormat(reinterpret_cast<const char *>(Format), Kinds)) return -1;
  }

  // Seeded with the input's FNV-1a digest: the same input draws the same arguments.
  HOST_RANDOM Random{0xCBF29CE484222325ull};
  for (size_t Index = 0; Index < Size; Index++)
    Random.State = (Random.State ^ Data[Index]) * 0x100000001B3ull;
  uint64_t Arguments[SLOT_COUNT] = {};
  for (size_t Index = 0; Index < Kinds.size(); Index++)
    Arguments[Index] = SlotValue(Kinds[Index], Random);

  const UINTN Flags = (WideFormat ? PRINT_WIDE_FORMAT : 0) | (WideOutput ? PRINT_WIDE_OUTPUT : 0);
  const size_t CharSize = WideOutput ? 2 : 1;
  const UINTN Needed = Print(nullptr, 0, Flags | PRINT_COUNT_ONLY, Format, Arguments);
  if (Needed > (1u << 16)) return 0;  // a huge "*" width: counting is all there is to check

  // Exactly as large as the text needs, then the caller's size; ASan sees any overrun.
  std::vector<uint8_t> Full((Needed + 1) * CharSize);
  FUZZ_CHECK(Print(Full.data(), Needed + 1, Flags, Format, Arguments) == Needed);
  FUZZ_CHECK(std::all_of(Full.end() - CharSize, Full.end(), [](uint8_t B) { return B == 0; }));
  if (BufferSize == 0) {
    FUZZ_CHECK(Print(nullptr, 0, Flags, Format, Arguments) == 0);
    return 0;
  }
  uint8_t *Small = new uint8_t[BufferSize * CharSize];
  const UINTN Written = Print(Small, BufferSize, Flags, Format, Arguments);
  const UINTN Expected = Needed < BufferSize - 1 ? Needed : BufferSize - 1;
  FUZZ_CHECK(Written == Expected);
  FUZZ_CHECK(std::memcmp(Small, Full.data(), Written * CharSize) == 0);
  for (size_t Byte = 0; Byte < CharSize; Byte++) FUZZ_CHECK(Small[Written * CharSize + Byte] == 0);
  delete[] Small;
  return 0;
}
