// SPDX-License-Identifier: MIT
#include "devicepath/from_text/conversions.h"

#include "support/support.h"

namespace {

constexpr UINTN LargestValue = ~0ull;

bool IsBlank(CHAR16 Character) { return Character == u' ' || Character == u'\t'; }

bool IsDecimalDigit(CHAR16 Character) { return Character >= u'0' && Character <= u'9'; }

// The value of each character from "0" to "f", 16 for the ones between that are no digit.
struct DIGIT_VALUES {
  UINT8 Value[u'f' - u'0' + 1];
};

constexpr DIGIT_VALUES BuildDigitValues() {
  DIGIT_VALUES Values = {};
  for (UINTN Index = 0; Index < sizeof Values.Value; Index++) {
    const UINTN Character = u'0' + Index;
    Values.Value[Index] = Character <= u'9'                        ? (UINT8)(Character - u'0')
                          : Character >= u'A' && Character <= u'F' ? (UINT8)(Character - u'A' + 10)
                          : Character >= u'a'                      ? (UINT8)(Character - u'a' + 10)
                                                                   : 16;
  }
  return Values;
}

constexpr DIGIT_VALUES DigitValues = BuildDigitValues();

// The value of a hexadecimal digit, 16 for any other character: one test serves both bases,
// since a digit of base 10 is one whose value is below 10. One table look-up, so that digits
// and letters mixed take no branch of their own.
UINTN DigitValue(CHAR16 Character) {
  const UINTN Index = (UINTN)Character - u'0';
  return Index < sizeof DigitValues.Value ? DigitValues.Value[Index] : 16;
}

bool IsHexDigit(CHAR16 Character) { return DigitValue(Character) < 16; }

// Reads at most one character more than the limit, so an unterminated text costs no more.
bool ExceedsTextLimit(const CHAR16 *Text) {
  return StrLenBounded(Text, TEXT_LENGTH_LIMIT + 1) > TEXT_LENGTH_LIMIT;
}

// Where the digits begin: past blanks, then past every zero.
const CHAR16 *SkipBlanksAndZeros(const CHAR16 *Text, bool *SkippedZero) {
  while (IsBlank(*Text)) Text++;
  *SkippedZero = false;
  while (*Text == u'0') {
    Text++;
    *SkippedZero = true;
  }
  return Text;
}

}  // namespace

UINTN HexDigitValue(CHAR16 Character) {
  if (IsDecimalDigit(Character)) return (UINTN)(Character - u'0');
  if (Character >= u'a' && Character <= u'z') Character = (CHAR16)(Character - (u'a' - u'A'));
  return (UINTN)Character - 55;
}

namespace {

// The digits of Base (10 or 16) from Position on; overflow stores the largest value and ends at
// the digit that overflowed.
EFI_STATUS ReadDigits(const CHAR16 *Position, UINTN Base, const CHAR16 **End, UINTN *Value) {
  UINTN Result = 0;
  for (UINTN Digit; (Digit = DigitValue(*Position)) < Base; Position++) {
    // Result * Base + Digit above the largest value, without a division.
    if (__builtin_mul_overflow(Result, Base, &Result) ||
        __builtin_add_overflow(Result, Digit, &Result)) {
      *Value = LargestValue;
      if (End != nullptr) *End = Position;
      return EFI_UNSUPPORTED;
    }
  }
  *Value = Result;
  if (End != nullptr) *End = Position;
  return EFI_SUCCESS;
}

// DecimalTextToUintn on a text already known to be within the limit.
EFI_STATUS ReadDecimal(const CHAR16 *Text, const CHAR16 **End, UINTN *Value) {
  if (End != nullptr) *End = Text;
  bool SkippedZero;
  return ReadDigits(SkipBlanksAndZeros(Text, &SkippedZero), 10, End, Value);
}

}  // namespace

EFI_STATUS DecimalTextToUintn(const CHAR16 *Text, const CHAR16 **End, UINTN *Value) {
  if (Text == nullptr || Value == nullptr || ExceedsTextLimit(Text)) return EFI_INVALID_PARAMETER;
  return ReadDecimal(Text, End, Value);
}

namespace {

// HexTextToUintn on a text already known to be within the limit.
EFI_STATUS ReadHex(const CHAR16 *Text, const CHAR16 **End, UINTN *Value) {
  if (End != nullptr) *End = Text;
  bool SkippedZero;
  const CHAR16 *Position = SkipBlanksAndZeros(Text, &SkippedZero);
  if (*Position == u'x' || *Position == u'X') {
    // An "x" counts as the prefix only straight after a zero; alone it is no number at all.
    if (!SkippedZero) {
      *Value = 0;
      return EFI_SUCCESS;
    }
    Position++;
  }
  return ReadDigits(Position, 16, End, Value);
}

}  // namespace

EFI_STATUS HexTextToUintn(const CHAR16 *Text, const CHAR16 **End, UINTN *Value) {
  if (Text == nullptr || Value == nullptr || ExceedsTextLimit(Text)) return EFI_INVALID_PARAMETER;
  return ReadHex(Text, End, Value);
}

namespace {

// The lenient conversions in one pass: Hex reads hexadecimal always (HexTextToUint64),
// otherwise the base is chosen by an "0x" after spaces and zeros (TextToUintn). A null or
// over-long text gives 0, as the strict conversions refuse it; the length is measured only when
// the number stops before the text's end, so a parameter cut at its comma is read once.
// LenientValue of a text that is not one of its usual forms; kept apart, so that those take
// no more than they need.
__attribute__((noinline)) UINT64 OtherLenientValue(const CHAR16 *Text, bool Hex) {
  const CHAR16 *Position = Text;
  // The base choice passes over spaces only: after a tab the text reads as decimal.
  bool TabSkipped = false;
  for (; IsBlank(*Position); Position++) TabSkipped = TabSkipped || *Position == u'\t';
  const CHAR16 *Zeros = Position;
  while (*Position == u'0') Position++;
  UINTN Base = Hex ? 16 : 10;
  UINTN Value = 0;
  const CHAR16 *End = Position;
  if (*Position == u'x' || *Position == u'X') {
    // The prefix only straight after a zero; a decimal reading stops at the "x".
    if (Position != Zeros && (Hex || !TabSkipped)) {
      Base = 16;
      Position++;
    } else {
      Base = 0;
    }
  }
  if (Base != 0) ReadDigits(Position, Base, &End, &Value);
  const UINTN Read = (UINTN)(End - Text);
  if (Read > TEXT_LENGTH_LIMIT) return 0;
  if (*End != 0 && StrLenBounded(End, TEXT_LENGTH_LIMIT + 1 - Read) > TEXT_LENGTH_LIMIT - Read) {
    return 0;
  }
  return Value;
}

UINT64 LenientValue(const CHAR16 *Text, bool Hex) {
  if (Text == nullptr) return 0;
  // The usual forms first: at most 16 hexadecimal digits, which cannot overflow, that end the
  // text, after "0x" or, where the reading is hexadecimal, without it.
  const bool Prefix = Text[0] == u'0' && (Text[1] | 0x20) == u'x';
  if (Prefix || Hex) {
    UINTN Value = 0;
    const CHAR16 *Digit = Prefix ? Text + 2 : Text;
    const CHAR16 *Last = Digit + 16;
    for (UINTN Nibble; Digit < Last && (Nibble = DigitValue(*Digit)) < 16; Digit++) {
      Value = Value << 4 | Nibble;
    }
    if (*Digit == 0) return Value;
  }
  return OtherLenientValue(Text, Hex);
}

}  // namespace

UINT64 HexTextToUint64(const CHAR16 *Text) { return LenientValue(Text, true); }

UINTN TextToUintn(const CHAR16 *Text) { return LenientValue(Text, false); }

VOID TextToUint64(const CHAR16 *Text, UINT64 *Value) { *Value = TextToUintn(Text); }

NUMBER_TEXT_FIT NumberTextFit(const CHAR16 *Text, UINT64 Maximum) {
  if (Text == nullptr || ExceedsTextLimit(Text)) return NUMBER_MALFORMED;
  while (IsBlank(*Text)) Text++;
  if (*Text == 0) return NUMBER_FITS;
  UINTN Base = 10;
  if (Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
    Text += 2;
    Base = 16;
  }
  const CHAR16 *End = Text;
  UINTN Value = 0;
  const EFI_STATUS Status = ReadDigits(Text, Base, &End, &Value);
  if (End == Text) return NUMBER_MALFORMED;
  while (Status == EFI_SUCCESS && IsBlank(*End)) End++;
  if (Status == EFI_SUCCESS && *End != 0) return NUMBER_MALFORMED;
  return Status != EFI_SUCCESS || Value > Maximum ? NUMBER_TOO_LARGE : NUMBER_FITS;
}

CHAR16 *NextParameter(CHAR16 **Cursor) { return NextSeparatedParameter(Cursor, u','); }

CHAR16 *NextSeparatedParameter(CHAR16 **Cursor, CHAR16 Separator) {
  CHAR16 *Parameter = *Cursor;
  CHAR16 *Position = Parameter;
  // A separator inside balanced parentheses is part of the parameter: VirtScsi(0,3,0) Disk.
  for (UINTN Depth = 0;; Position++) {
    const CHAR16 Character = *Position;
    // Most characters lie above all four that matter (NUL, parentheses, the separator, which
    // lies above them): one test passes them.
    if (Character > Separator) continue;
    if (Character == 0 || (Character == Separator && Depth == 0)) break;
    if (Character == u'(') Depth++;
    if (Character == u')' && Depth != 0) Depth--;
  }
  if (*Position == Separator) {
    *Position = 0;
    *Cursor = Position + 1;
  } else {
    *Cursor = Position;
  }
  return Parameter;
}

EFI_STATUS HexTextToBytes(const CHAR16 *Text, UINTN Length, UINT8 *Buffer, UINTN BufferSize) {
  if (Text == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  if (Length > TEXT_LENGTH_LIMIT || Length % 2 != 0) return EFI_INVALID_PARAMETER;
  if (BufferSize < Length / 2) return EFI_BUFFER_TOO_SMALL;
  // Checked in order, so the scan stops at a terminator that comes early.
  for (UINTN Index = 0; Index < Length; Index++) {
    if (!IsHexDigit(Text[Index])) return EFI_UNSUPPORTED;
  }
  for (UINTN Index = 0; Index < Length / 2; Index++) {
    Buffer[Index] = (UINT8)(DigitValue(Text[2 * Index]) * 16 + DigitValue(Text[2 * Index + 1]));
  }
  return EFI_SUCCESS;
}

EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid) {
  if (Guid == nullptr) return EFI_INVALID_PARAMETER;
  return TextToGuidBytes(Text, Guid);
}

EFI_STATUS TextToGuidBytes(const CHAR16 *Text, VOID *Guid) {
  if (Text == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  // Where each of the text's 16 bytes goes: Data1, Data2 and Data3 are written out most
  // significant digit first and stored little-endian, Data4 in text order.
  constexpr UINT8 Destination[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  // A hyphen stands before the text's bytes 4, 6, 8 and 10.
  constexpr UINTN HyphenBefore = (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10);
  UINT8 Bytes[16];
  const CHAR16 *Position = Text;
  // In text order, so the reading stops at the first character that does not fit, a NUL
  // included, and nothing past it is read.
  for (UINTN Byte = 0; Byte < 16; Byte++) {
    if (((HyphenBefore >> Byte) & 1) != 0 && *Position++ != u'-') return EFI_UNSUPPORTED;
    const UINTN High = DigitValue(Position[0]);
    if (High > 15) return EFI_UNSUPPORTED;
    const UINTN Low = DigitValue(Position[1]);
    if (Low > 15) return EFI_UNSUPPORTED;
    Bytes[Destination[Byte]] = (UINT8)(High * 16 + Low);
    Position += 2;
  }
  __builtin_memcpy(Guid, Bytes, sizeof(Bytes));
  return EFI_SUCCESS;
}

EFI_STATUS TextToIpv4Address(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) return EFI_INVALID_PARAMETER;
  // Measured once: the first number's strict reading would refuse an over-long text, and every
  // later one reads a tail of it, so repeated prefix lengths cost one pass.
  if (ExceedsTextLimit(Text)) return EFI_UNSUPPORTED;
  UINT8 Work[4];
  UINTN Stored = 0;
  const CHAR16 *Position = Text;
  for (;;) {
    if (!IsDecimalDigit(*Position)) {
      if (Stored < 4) return EFI_UNSUPPORTED;
      break;
    }
    UINTN Number;
    const CHAR16 *End;
    if (ReadDecimal(Position, &End, &Number) != EFI_SUCCESS) return EFI_UNSUPPORTED;
    Position = End;
    if (Stored == 4) {
      // A prefix length: checked, then dropped.
      if (Number > 32) return EFI_UNSUPPORTED;
    } else {
      if (Number > 255) return EFI_UNSUPPORTED;
      Work[Stored++] = (UINT8)Number;
    }
    if (Stored == 4) {
      if (*Position != u'/') break;
      Position++;
    } else {
      if (*Position != u'.') return EFI_UNSUPPORTED;
      Position++;
    }
  }
  __builtin_memcpy(Address, Work, sizeof(Work));
  return EFI_SUCCESS;
}

EFI_STATUS TextToIpv6Address(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) return EFI_INVALID_PARAMETER;
  UINT8 Work[16];
  UINTN Stored = 0;
  UINTN DoubleColonAt = 16;
  bool SlashSeen = false;
  // The first number read checks the length of the text left; every later one reads a tail of
  // that, so the check is made once.
  bool LengthChecked = false;
  const CHAR16 *Position = Text;
  for (;;) {
    if (!IsHexDigit(*Position)) {
      // Only a double colon may stand where a group is expected.
      if (*Position != u':' || SlashSeen || DoubleColonAt != 16 || Stored == 16) {
        return EFI_UNSUPPORTED;
      }
      Position++;
      DoubleColonAt = Stored;
      if (Stored == 0) {
        if (*Position != u':') return EFI_UNSUPPORTED;
        Position++;
      }
    }
    if (IsHexDigit(*Position) && SlashSeen) {
      UINTN PrefixLength;
      const CHAR16 *End;
      if ((!LengthChecked && ExceedsTextLimit(Position)) ||
          ReadDecimal(Position, &End, &PrefixLength) != EFI_SUCCESS || End == Position ||
          PrefixLength > 128) {
        return EFI_UNSUPPORTED;
      }
      break;
    }
    if (IsHexDigit(*Position)) {
      UINTN Group;
      const CHAR16 *End;
      if (Stored == 16 || (!LengthChecked && ExceedsTextLimit(Position))) return EFI_UNSUPPORTED;
      LengthChecked = true;
      if (ReadHex(Position, &End, &Group) != EFI_SUCCESS || End - Position > 4) {
        return EFI_UNSUPPORTED;
      }
      Work[Stored++] = (UINT8)(Group >> 8);
      Work[Stored++] = (UINT8)Group;
      Position = End;
    } else if (*Position != u'/') {
      break;
    }
    if (*Position == u'/') {
      SlashSeen = true;
      Position++;
    } else if (*Position == u':' && Stored < 16) {
      Position++;
    } else {
      break;
    }
  }
  UINT8 Result[16];
  if (Stored == 16) {
    // A double colon must stand for at least one group.
    if (DoubleColonAt != 16) return EFI_UNSUPPORTED;
    __builtin_memcpy(Result, Work, 16);
  } else {
    if (DoubleColonAt == 16) return EFI_UNSUPPORTED;
    const UINTN Gap = 16 - Stored;
    CopyBytes(Result, Work, DoubleColonAt);
    ZeroBytes(Result + DoubleColonAt, Gap);
    CopyBytes(Result + DoubleColonAt + Gap, Work + DoubleColonAt, Stored - DoubleColonAt);
  }
  __builtin_memcpy(Address, Result, 16);
  return EFI_SUCCESS;
}
