// SPDX-License-Identifier: MIT
#include "devicepath/from_text/conversions.h"

#include "support/support.h"

namespace {

constexpr UINTN LargestValue = ~0ull;

bool IsBlank(CHAR16 Character) { return Character == u' ' || Character == u'\t'; }

bool IsDecimalDigit(CHAR16 Character) { return Character >= u'0' && Character <= u'9'; }

bool IsHexDigit(CHAR16 Character) {
  return IsDecimalDigit(Character) || (Character >= u'A' && Character <= u'F') ||
         (Character >= u'a' && Character <= u'f');
}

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

// The base choice of the lenient conversions: only spaces are passed over, then zeros.
bool HasHexPrefix(const CHAR16 *Text) {
  while (*Text == u' ') Text++;
  while (*Text == u'0') Text++;
  return *Text == u'x' || *Text == u'X';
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
  for (; Base == 16 ? IsHexDigit(*Position) : IsDecimalDigit(*Position); Position++) {
    const UINTN Digit = HexDigitValue(*Position);
    if (Result > (LargestValue - Digit) / Base) {
      *Value = LargestValue;
      if (End != nullptr) *End = Position;
      return EFI_UNSUPPORTED;
    }
    Result = Result * Base + Digit;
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

// A null or over-long text gives 0: the strict conversion refuses it without writing.
UINT64 HexTextToUint64(const CHAR16 *Text) {
  UINTN Value = 0;
  HexTextToUintn(Text, nullptr, &Value);
  return Value;
}

// The text's length is checked once, here; the readers below do not check it again.
UINTN TextToUintn(const CHAR16 *Text) {
  if (Text == nullptr || ExceedsTextLimit(Text)) return 0;
  UINTN Value = 0;
  if (HasHexPrefix(Text)) {
    ReadHex(Text, nullptr, &Value);
  } else {
    ReadDecimal(Text, nullptr, &Value);
  }
  return Value;
}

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
  for (UINTN Depth = 0; *Position != 0 && (*Position != Separator || Depth != 0); Position++) {
    if (*Position == u'(') Depth++;
    if (*Position == u')' && Depth != 0) Depth--;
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
    Buffer[Index] =
        (UINT8)(HexDigitValue(Text[2 * Index]) * 16 + HexDigitValue(Text[2 * Index + 1]));
  }
  return EFI_SUCCESS;
}

EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid) {
  if (Text == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  // The text's groups in text order: 4, 2, 2, 2 and 6 bytes, hyphens between them.
  struct GROUP {
    UINT8 Start;
    UINT8 Bytes;
  };
  constexpr GROUP Groups[] = {{0, 4}, {9, 2}, {14, 2}, {19, 2}, {24, 6}};
  UINT8 TextOrder[16];
  UINTN Stored = 0;
  for (UINTN Index = 0; Index < sizeof(Groups) / sizeof(Groups[0]); Index++) {
    const GROUP &Group = Groups[Index];
    if (HexTextToBytes(Text + Group.Start, 2 * (UINTN)Group.Bytes, TextOrder + Stored,
                       Group.Bytes) != EFI_SUCCESS) {
      return EFI_UNSUPPORTED;
    }
    Stored += Group.Bytes;
    const UINTN HyphenAt = Group.Start + 2u * Group.Bytes;
    if (Index + 1 < sizeof(Groups) / sizeof(Groups[0]) && Text[HyphenAt] != u'-') {
      return EFI_UNSUPPORTED;
    }
  }
  // Data1, Data2 and Data3 are written out most significant digit first; stored little-endian.
  const UINT8 Layout[16] = {TextOrder[3],  TextOrder[2],  TextOrder[1],  TextOrder[0],
                            TextOrder[5],  TextOrder[4],  TextOrder[7],  TextOrder[6],
                            TextOrder[8],  TextOrder[9],  TextOrder[10], TextOrder[11],
                            TextOrder[12], TextOrder[13], TextOrder[14], TextOrder[15]};
  CopyBytes(Guid, Layout, sizeof(Layout));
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
  CopyBytes(Address, Work, sizeof(Work));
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
    CopyBytes(Result, Work, 16);
  } else {
    if (DoubleColonAt == 16) return EFI_UNSUPPORTED;
    const UINTN Gap = 16 - Stored;
    CopyBytes(Result, Work, DoubleColonAt);
    ZeroBytes(Result + DoubleColonAt, Gap);
    CopyBytes(Result + DoubleColonAt + Gap, Work + DoubleColonAt, Stored - DoubleColonAt);
  }
  CopyBytes(Address, Result, 16);
  return EFI_SUCCESS;
}
