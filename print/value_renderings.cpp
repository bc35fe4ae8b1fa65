// SPDX-License-Identifier: MIT
#include "print/value_renderings.h"

#include "include/unaligned_access.h"

// The renderings are written straight into the value text, character for character what the
// format engine gives for "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x" (GUID),
// "%02d/%02d/%04d  %02d:%02d" (time) and "%08X" (status). Fields are read byte by byte: the
// GUIDs and times handed in often sit inside byte-packed device path nodes.

namespace {

// Exactly Digits (1 to 8) upper-case hexadecimal digits of Value, stored as a whole word (the
// value text has room for it); returns the position after them.
__attribute__((noinline)) CHAR8 *PutHex(CHAR8 *Position, UINT32 Value, UINTN Digits) {
  const UINT64 Word = HexWord(Value << (32 - 4 * Digits));
  __builtin_memcpy(Position, &Word, sizeof(Word));
  return Position + Digits;
}

// The decimal digits of Value, zero-filled to at least MinimumDigits; returns the position
// after them.
CHAR8 *PutDecimal(CHAR8 *Position, UINT32 Value, UINTN MinimumDigits) {
  CHAR8 Reversed[10];
  UINTN Digits = 0;
  do {
    Reversed[Digits++] = (CHAR8)('0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  while (Digits < MinimumDigits) Reversed[Digits++] = '0';
  while (Digits > 0) *Position++ = Reversed[--Digits];
  return Position;
}

}  // namespace

const CHAR8 *RenderGuidText(CHAR8 *ValueText, const EFI_GUID *Guid) {
  if (Guid == nullptr) return "<null guid>";
  const UINT8 *Bytes = (const UINT8 *)Guid;
  CHAR8 *Position = PutHex(ValueText, ReadUnaligned32(Bytes), 8);
  *Position++ = '-';
  Position = PutHex(Position, ReadUnaligned16(Bytes + 4), 4);
  *Position++ = '-';
  Position = PutHex(Position, ReadUnaligned16(Bytes + 6), 4);
  for (UINTN Index = 8; Index < 16; Index++) {
    if (Index == 8 || Index == 10) *Position++ = '-';
    Position = PutHex(Position, Bytes[Index], 2);
  }
  *Position = 0;
  return ValueText;
}

const CHAR8 *RenderTimeText(CHAR8 *ValueText, const EFI_TIME *Time) {
  if (Time == nullptr) return "<null time>";
  const UINT8 *Bytes = (const UINT8 *)Time;
  CHAR8 *Position = PutDecimal(ValueText, Bytes[offsetof(EFI_TIME, Month)], 2);
  *Position++ = '/';
  Position = PutDecimal(Position, Bytes[offsetof(EFI_TIME, Day)], 2);
  *Position++ = '/';
  Position = PutDecimal(Position, ReadUnaligned16(Bytes + offsetof(EFI_TIME, Year)), 4);
  *Position++ = ' ';
  *Position++ = ' ';
  Position = PutDecimal(Position, Bytes[offsetof(EFI_TIME, Hour)], 2);
  *Position++ = ':';
  Position = PutDecimal(Position, Bytes[offsetof(EFI_TIME, Minute)], 2);
  *Position = 0;
  return ValueText;
}

const CHAR8 *RenderStatusText(CHAR8 *ValueText, EFI_STATUS Status) {
  const UINT64 Code = Status & ~EFI_ERROR_BIT;
  if (EFI_ERROR(Status)) {
    if (Code >= 1 && Code <= 33) return ErrorStatusNames[Code];
  } else if (Code <= 5) {
    return WarningStatusNames[Code];
  }
  // Only the low 32 bits are shown: bit 63 of an error code does not appear.
  *PutHex(ValueText, (UINT32)Status, 8) = 0;
  return ValueText;
}
