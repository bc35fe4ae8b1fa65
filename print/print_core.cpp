// SPDX-License-Identifier: MIT
#include "include/unaligned_access.h"
#include "print/print.h"
#include "print/value_renderings.h"
#include "support/support.h"

namespace {

constexpr CHAR8 NullStringText[] = "<null string>";
constexpr CHAR8 LineBreakText[] = "\r\n";
constexpr CHAR8 CarriageReturnText[] = "\r";

// Where the characters of one call go: into [Position, End), or, with no Position, only
// counted. Emitted counts the characters stored (or that would be stored). Every store below
// is cut at End; the main loop stops at the next item once End is reached.
struct PRINT_SINK {
  CHAR8 *Position;
  CHAR8 *End;
  BOOLEAN WideOutput;
  UINTN Emitted;
};

// Copies Count bytes that do not overlap by whole words: eight at a time, then the last
// eight, or for a short run two words of four, two or one byte that may overlap.
template <typename WORD>
VOID CopyWord(CHAR8 *To, const UINT8 *From) {
  WORD Word;
  __builtin_memcpy(&Word, From, sizeof(Word));
  __builtin_memcpy(To, &Word, sizeof(Word));
}

VOID CopyRun(CHAR8 *To, const VOID *From, UINTN Count) {
  const UINT8 *Source = (const UINT8 *)From;
  if (Count >= 8) {
    for (UINTN Index = 0; Index + 8 < Count; Index += 8)
      CopyWord<UINT64>(To + Index, Source + Index);
    CopyWord<UINT64>(To + Count - 8, Source + Count - 8);
  } else if (Count >= 4) {
    CopyWord<UINT32>(To, Source);
    CopyWord<UINT32>(To + Count - 4, Source + Count - 4);
  } else if (Count >= 2) {
    CopyWord<UINT16>(To, Source);
    CopyWord<UINT16>(To + Count - 2, Source + Count - 2);
  } else if (Count != 0) {
    To[0] = (CHAR8)Source[0];
  }
}

// How many of Wanted characters fit before End; counts them as emitted.
UINTN Take(PRINT_SINK &Sink, UINTN Wanted) {
  const UINTN Room = (UINTN)(Sink.End - Sink.Position) >> (Sink.WideOutput ? 1 : 0);
  const UINTN Taken = Wanted < Room ? Wanted : Room;
  Sink.Emitted += Taken;
  return Taken;
}

// Repeat copies of an ASCII character.
VOID PutFill(PRINT_SINK &Sink, UINTN Repeat, CHAR8 Character) {
  if (Sink.Position == nullptr) {
    Sink.Emitted += Repeat;
    return;
  }
  const UINTN Count = Take(Sink, Repeat);
  CHAR8 *Position = Sink.Position;
  if (Sink.WideOutput) {
    for (UINTN Index = 0; Index < Count; Index++) {
      Position[0] = Character;
      Position[1] = 0;
      Position += 2;
    }
  } else {
    for (UINTN Index = 0; Index < Count; Index++) *Position++ = Character;
  }
  Sink.Position = Position;
}

// Count characters of an 8-bit text; UTF-16 output widens each with a zero high byte.
VOID PutNarrow(PRINT_SINK &Sink, const CHAR8 *Text, UINTN Count) {
  if (Sink.Position == nullptr) {
    Sink.Emitted += Count;
    return;
  }
  Count = Take(Sink, Count);
  CHAR8 *Position = Sink.Position;
  if (Sink.WideOutput) {
    for (UINTN Index = 0; Index < Count; Index++) {
      Position[0] = Text[Index];
      Position[1] = 0;
      Position += 2;
    }
  } else {
    CopyRun(Position, Text, Count);
    Position += Count;
  }
  Sink.Position = Position;
}

// Count characters of a UTF-16 text given as bytes (it may be unaligned); 8-bit output keeps
// the low byte of each.
VOID PutWide(PRINT_SINK &Sink, const UINT8 *Text, UINTN Count) {
  if (Sink.Position == nullptr) {
    Sink.Emitted += Count;
    return;
  }
  Count = Take(Sink, Count);
  CHAR8 *Position = Sink.Position;
  if (Sink.WideOutput) {
    CopyRun(Position, Text, 2 * Count);
    Position += 2 * Count;
  } else {
    for (UINTN Index = 0; Index < Count; Index++) Position[Index] = (CHAR8)Text[2 * Index];
    Position += Count;
  }
  Sink.Position = Position;
}

// The layout of one directive.
struct DIRECTIVE {
  UINTN Flags;  // directive bits only
  UINTN Width;
  UINTN Precision;
};

// Emits an 8-bit or UTF-16 text (the directive's text item): blanks for the width and for a
// precision beyond the text, then the text, at most Precision characters when a precision
// was given.
VOID EmitText(PRINT_SINK &Sink, const DIRECTIVE &Directive, const VOID *Text, BOOLEAN Wide) {
  if ((Directive.Flags & (PRINT_HAS_PRECISION | PRINT_HAS_WIDTH)) == 0 && !Wide) {
    // The common "%a": the whole text, nothing around it.
    const CHAR8 *Characters = (const CHAR8 *)Text;
    UINTN Count = 0;
    while (Characters[Count] != 0) Count++;
    PutNarrow(Sink, Characters, Count);
    return;
  }
  const BOOLEAN Bounded = (Directive.Flags & PRINT_HAS_PRECISION) != 0;
  const UINTN Limit = Bounded ? Directive.Precision : ~(UINTN)0;
  UINTN Count = 0;
  if (Wide) {
    const UINT8 *Units = (const UINT8 *)Text;
    while (Count < Limit && (Units[2 * Count] | Units[2 * Count + 1]) != 0) Count++;
  } else {
    const CHAR8 *Characters = (const CHAR8 *)Text;
    while (Count < Limit && Characters[Count] != 0) Count++;
  }
  const UINTN Precision = Directive.Precision < Count ? Count : Directive.Precision;
  const UINTN Fill = Directive.Width > Precision ? Directive.Width - Precision : 0;
  const BOOLEAN HasWidth = (Directive.Flags & PRINT_HAS_WIDTH) != 0;
  const BOOLEAN LeftAlign = (Directive.Flags & PRINT_LEFT_ALIGN) != 0;

  if (HasWidth && !LeftAlign && Fill != 0) PutFill(Sink, Fill, ' ');
  if (Precision != Count) PutFill(Sink, Precision - Count, ' ');
  if (Wide) {
    PutWide(Sink, (const UINT8 *)Text, Count);
  } else {
    PutNarrow(Sink, (const CHAR8 *)Text, Count);
  }
  if (HasWidth && LeftAlign && Fill != 0) PutFill(Sink, Fill, ' ');
}

// The eight hexadecimal digits of Value (always upper case), most significant first, as the bytes
// of a word in memory order: each nibble spread to a byte, then turned into its character at once.
UINT64 HexWord(UINT32 Value) {
  UINT64 Spread = Value;
  Spread = (Spread | (Spread << 16)) & 0x0000FFFF0000FFFFull;
  Spread = (Spread | (Spread << 8)) & 0x00FF00FF00FF00FFull;
  Spread = (Spread | (Spread << 4)) & 0x0F0F0F0F0F0F0F0Full;
  const UINT64 Letters = ((Spread + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
  return __builtin_bswap64(Spread + 0x3030303030303030ull + Letters * ('A' - '9' - 1));
}

// Writes Value's digits ending just before End (which has 16 bytes of room before it);
// returns the first digit.
CHAR8 *HexDigits(CHAR8 *End, UINT64 Value) {
  const UINTN Count = Value == 0 ? 1 : (UINTN)(67 - __builtin_clzll(Value)) / 4;
  const UINT64 Low = HexWord((UINT32)Value);
  __builtin_memcpy(End - 8, &Low, 8);
  if (Count > 8) {
    const UINT64 High = HexWord((UINT32)(Value >> 32));
    __builtin_memcpy(End - 16, &High, 8);
  }
  return End - Count;
}

CHAR8 *DecimalDigits(CHAR8 *End, UINT64 Value) {
  // Most values fit in 32 bits, whose division by 10 is the cheaper one.
  for (; Value > 0xFFFFFFFFull; Value /= 10) *--End = (CHAR8)('0' + Value % 10);
  for (UINT32 Short = (UINT32)Value;; Short /= 10) {
    *--End = (CHAR8)('0' + Short % 10);
    if (Short < 10) return End;
  }
}

// Flags that the short layout below does not handle.
constexpr UINTN LAYOUT_FLAGS =
    PRINT_HAS_PRECISION | PRINT_PLUS_SIGN | PRINT_SPACE_SIGN | PRINT_THOUSANDS;

// Lays out and emits a "d", "u", "x", "X" or "p" value whose directive flags are already set.
VOID EmitNumber(PRINT_SINK &Sink, const DIRECTIVE &Directive, UINT64 Slot) {
  UINTN Flags = Directive.Flags;
  if ((Flags & LAYOUT_FLAGS) == 0) {
    // No precision, sign or grouping: the digits and a minus sign before them, filled to the
    // width with blanks on either side, or with zeros after the sign.
    CHAR8 Plain[24];
    CHAR8 *End = Plain + sizeof(Plain);
    UINT64 Value = (Flags & PRINT_64BIT) ? Slot : (UINT64)(UINT32)Slot;
    CHAR8 *First;
    BOOLEAN Negative = FALSE;
    if (Flags & PRINT_HEX) {
      First = HexDigits(End, Value);
    } else {
      if (!(Flags & PRINT_UNSIGNED)) {
        const INT64 Signed = (Flags & PRINT_64BIT) ? (INT64)Slot : (INT64)(INT32)(UINT32)Slot;
        Negative = Signed < 0;
        Value = Negative ? 0 - (UINT64)Signed : (UINT64)Signed;
      }
      First = DecimalDigits(End, Value);
      if (Negative) *--First = '-';
    }
    const UINTN Count = (UINTN)(End - First);
    if (!(Flags & PRINT_HAS_WIDTH) || Directive.Width <= Count) {
      PutNarrow(Sink, First, Count);
      return;
    }
    const UINTN Fill = Directive.Width - Count;
    if (Flags & PRINT_LEFT_ALIGN) {
      PutNarrow(Sink, First, Count);
      PutFill(Sink, Fill, ' ');
    } else if (Flags & PRINT_ZERO_FILL) {
      if (Negative) PutNarrow(Sink, First++, 1);
      PutFill(Sink, Fill, '0');
      PutNarrow(Sink, First, Count - (Negative ? 1 : 0));
    } else {
      PutFill(Sink, Fill, ' ');
      PutNarrow(Sink, First, Count);
    }
    return;
  }
  UINTN Precision = Directive.Precision;
  UINT64 Value = (Flags & PRINT_64BIT) ? Slot : (UINT64)(INT64)(INT32)(UINT32)Slot;
  CHAR8 Prefix = (Flags & PRINT_PLUS_SIGN) ? '+' : (Flags & PRINT_SPACE_SIGN) ? ' ' : '\0';
  BOOLEAN Grouping = (Flags & PRINT_THOUSANDS) != 0;

  // Digits are written backwards from the end of Digits.
  CHAR8 Digits[24];
  CHAR8 *First = Digits + sizeof(Digits);
  if (Flags & PRINT_HEX) {
    Grouping = FALSE;
    if (!(Flags & PRINT_64BIT) && (INT64)Value < 0) Value &= 0xFFFFFFFFull;
    First = HexDigits(First, Value);
  } else {
    if (Grouping) {
      Flags &= ~PRINT_ZERO_FILL;
      Precision = 1;
    }
    if ((INT64)Value < 0 && !(Flags & PRINT_UNSIGNED)) {
      Flags |= PRINT_PLUS_SIGN;
      Prefix = '-';
      Value = 0 - Value;
    } else if ((Flags & PRINT_UNSIGNED) && !(Flags & PRINT_64BIT)) {
      Value &= 0xFFFFFFFFull;
    }
    First = DecimalDigits(First, Value);
  }
  const UINTN DigitCount = (UINTN)(Digits + sizeof(Digits) - First);

  // Count: the characters of the text, a sign prefix and commas included.
  UINTN Count = (Value == 0 && Precision == 0) ? 0 : DigitCount;
  UINTN CommaPhase = 0;
  if (Grouping) {
    CommaPhase = (3 - Count % 3) % 3;
    if (Count != 0) Count += (Count - 1) / 3;
  }
  if (Prefix != 0) {
    Count++;
    Precision++;
  }
  if ((Flags & (PRINT_ZERO_FILL | PRINT_HAS_WIDTH | PRINT_LEFT_ALIGN | PRINT_HAS_PRECISION)) ==
      (PRINT_ZERO_FILL | PRINT_HAS_WIDTH)) {
    Precision = Directive.Width;
  }
  if (Precision < Count) Precision = Count;

  const UINTN Fill = Directive.Width > Precision ? Directive.Width - Precision : 0;
  const BOOLEAN HasWidth = (Flags & PRINT_HAS_WIDTH) != 0;
  const BOOLEAN LeftAlign = (Flags & PRINT_LEFT_ALIGN) != 0;
  if (HasWidth && !LeftAlign && Fill != 0) PutFill(Sink, Fill, ' ');
  if (Prefix != 0) PutNarrow(Sink, &Prefix, 1);
  if (Precision != Count) PutFill(Sink, Precision - Count, '0');

  const UINTN Start = Prefix != 0 ? 1 : 0;
  if (!Grouping) {
    if (Count > Start) PutNarrow(Sink, First, Count - Start);
  } else {
    // A comma after every third digit, counted from the phase the digit count gives.
    CHAR8 Grouped[32];
    UINTN Length = 0;
    UINTN Position = Start;
    for (UINTN Index = 0; Position < Count && Index < DigitCount; Index++) {
      Grouped[Length++] = First[Index];
      Position++;
      if (++CommaPhase == 3) {
        CommaPhase = 0;
        if (Position < Count) Grouped[Length++] = ',';
        Position++;
      }
    }
    PutNarrow(Sink, Grouped, Length);
  }
  if (HasWidth && LeftAlign && Fill != 0) PutFill(Sink, Fill, ' ');
}

struct FORMAT_READER {
  const UINT8 *Format;
  BOOLEAN Wide;
  UINTN Index;
  UINTN Length;  // characters before the NUL

  CHAR16 At(UINTN Position) const {
    if (Wide) return (CHAR16)(Format[2 * Position] | (Format[2 * Position + 1] << 8));
    return (CHAR16)Format[Position];
  }
  CHAR16 Current() const { return At(Index); }
};

BOOLEAN EndsLiteralRun(CHAR16 Character) {
  return Character == 0 || Character == u'%' || Character == u'\n' || Character == u'\r';
}

// Lanes of Word (8-bit lanes with Ones = 0x0101..., 16-bit with 0x0001...) that are zero,
// "%", line feed or carriage return: the lowest flagged lane is the first such character.
UINT64 RunEndLanes(UINT64 Word, UINT64 Ones, UINT64 High) {
  const UINT64 Percent = Word ^ (Ones * u'%'), Feed = Word ^ (Ones * u'\n');
  const UINT64 Return = Word ^ (Ones * u'\r');
  return (((Word - Ones) & ~Word) | ((Percent - Ones) & ~Percent) | ((Feed - Ones) & ~Feed) |
          ((Return - Ones) & ~Return)) &
         High;
}

// The position of the first character from Position on that ends a literal run, eight
// (UTF-16: four) characters at a time while whole words lie before the NUL.
UINTN LiteralRunEnd(const FORMAT_READER &Reader, UINTN Position) {
  if (Reader.Wide) {
    for (; Position + 4 <= Reader.Length; Position += 4) {
      UINT64 Word;
      __builtin_memcpy(&Word, Reader.Format + 2 * Position, 8);
      if (const UINT64 Lanes = RunEndLanes(Word, 0x0001000100010001ull, 0x8000800080008000ull)) {
        return Position + ((UINTN)__builtin_ctzll(Lanes) >> 4);
      }
    }
  } else {
    for (; Position + 8 <= Reader.Length; Position += 8) {
      UINT64 Word;
      __builtin_memcpy(&Word, Reader.Format + Position, 8);
      if (const UINT64 Lanes = RunEndLanes(Word, 0x0101010101010101ull, 0x8080808080808080ull)) {
        return Position + ((UINTN)__builtin_ctzll(Lanes) >> 3);
      }
    }
  }
  while (!EndsLiteralRun(Reader.At(Position))) Position++;
  return Position;
}

// A line feed or carriage return at the reader's position: CR LF, or a lone CR. Returns how
// many characters of LineBreakText to emit and leaves the reader on the last one consumed.
UINTN ReadLineBreak(FORMAT_READER &Reader) {
  const CHAR16 Next = Reader.At(Reader.Index + 1);
  if (Reader.Current() == u'\n') {
    if (Next == u'\r') Reader.Index++;
    return 2;
  }
  if (Next == u'\n') {
    Reader.Index++;
    return 2;
  }
  return 1;
}

// The flag a directive character sets, 0 for any other character.
UINTN DirectiveFlag(CHAR16 Character) {
  switch (Character) {
    case u'-':
      return PRINT_LEFT_ALIGN;
    case u'+':
      return PRINT_PLUS_SIGN;
    case u' ':
      return PRINT_SPACE_SIGN;
    case u',':
      return PRINT_THOUSANDS;
    case u'l':
    case u'L':
      return PRINT_64BIT;
    case u'.':
      return PRINT_HAS_PRECISION;
    default:
      return 0;
  }
}

// Reads a directive from the "%" at the reader's position and emits it. Leaves the reader on
// its conversion character, or, when the format ends inside the directive, on the character
// before the NUL.
VOID EmitDirective(PRINT_SINK &Sink, FORMAT_READER &Reader, va_list *Slots) {
  DIRECTIVE Directive = {0, 0, 1};
  CHAR16 Conversion;
  for (;;) {
    Reader.Index++;
    Conversion = Reader.Current();
    const BOOLEAN InPrecision = (Directive.Flags & PRINT_HAS_PRECISION) != 0;
    if (const UINTN Flag = DirectiveFlag(Conversion)) {
      Directive.Flags |= Flag;
      continue;
    }
    if (Conversion == u'*') {
      if (InPrecision) {
        Directive.Precision = va_arg(*Slots, UINTN);
      } else {
        Directive.Width = va_arg(*Slots, UINTN);
        Directive.Flags |= PRINT_HAS_WIDTH;
      }
      continue;
    }
    if (Conversion >= u'0' && Conversion <= u'9') {
      if (Conversion == u'0' && !InPrecision) Directive.Flags |= PRINT_ZERO_FILL;
      UINTN Number = 0;
      for (CHAR16 Digit = Conversion; Digit >= u'0' && Digit <= u'9';
           Digit = Reader.At(++Reader.Index)) {
        Number = Number * 10 + (Digit - u'0');
      }
      Reader.Index--;
      if (InPrecision) {
        Directive.Precision = Number;
      } else {
        Directive.Width = Number;
        Directive.Flags |= PRINT_HAS_WIDTH;
      }
      continue;
    }
    break;
  }

  CHAR8 ValueText[VALUE_TEXT_SIZE];
  UINT8 Character[4] = {(UINT8)Conversion, (UINT8)(Conversion >> 8), 0, 0};
  const CHAR8 *Text;
  switch (Conversion) {
    case u'd':
      EmitNumber(Sink, Directive, va_arg(*Slots, UINT64));
      return;
    case u'u':
      Directive.Flags = (Directive.Flags & ~PRINT_PLUS_SIGN) | PRINT_UNSIGNED;
      EmitNumber(Sink, Directive, va_arg(*Slots, UINT64));
      return;
    case u'x':
      Directive.Flags |= PRINT_HEX;
      EmitNumber(Sink, Directive, va_arg(*Slots, UINT64));
      return;
    case u'X':
      Directive.Flags |= PRINT_HEX | PRINT_ZERO_FILL;
      EmitNumber(Sink, Directive, va_arg(*Slots, UINT64));
      return;
    case u'p':
      Directive.Flags = (Directive.Flags & ~(PRINT_PLUS_SIGN | PRINT_SPACE_SIGN)) | PRINT_HEX |
                        PRINT_64BIT | PRINT_ZERO_FILL;
      EmitNumber(Sink, Directive, va_arg(*Slots, UINT64));
      return;
    case u'a':
    case u's':
    case u'S': {
      const VOID *Argument = (const VOID *)(UINTN)va_arg(*Slots, UINT64);
      if (!(Directive.Flags & PRINT_HAS_PRECISION)) Directive.Precision = 0;
      if (Argument == nullptr) {
        EmitText(Sink, Directive, NullStringText, FALSE);
      } else {
        EmitText(Sink, Directive, Argument, Conversion != u'a');
      }
      return;
    }
    case u'c': {
      const UINT64 Slot = va_arg(*Slots, UINT64);
      Character[0] = (UINT8)Slot;
      Character[1] = (UINT8)(Slot >> 8);
      EmitText(Sink, Directive, Character, TRUE);
      return;
    }
    case u'g':
      Text = RenderGuidText(ValueText, (const EFI_GUID *)(UINTN)va_arg(*Slots, UINT64));
      break;
    case u't':
      Text = RenderTimeText(ValueText, (const EFI_TIME *)(UINTN)va_arg(*Slots, UINT64));
      break;
    case u'r':
      Text = RenderStatusText(ValueText, va_arg(*Slots, UINT64));
      break;
    case u'\n':
    case u'\r':
      Directive.Precision = 1;
      Text = ReadLineBreak(Reader) == 2 ? LineBreakText : CarriageReturnText;
      break;
    case 0:
      // The format ended inside the directive: only its fill remains, and the main loop
      // must see the NUL next.
      Directive.Precision = 0;
      Reader.Index--;
      Text = "";
      break;
    default:
      // Any other character, "%" included, shows itself.
      Directive.Precision = 1;
      EmitText(Sink, Directive, Character, TRUE);
      return;
  }
  EmitText(Sink, Directive, Text, FALSE);
}

}  // namespace

UINTN PrintCore(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format,
                va_list Arguments) {
  const BOOLEAN CountOnly = (Flags & PRINT_COUNT_ONLY) != 0;
  const BOOLEAN WideFormat = (Flags & PRINT_WIDE_FORMAT) != 0;
  if (BufferSize > 0 && !CountOnly && Buffer == nullptr) return 0;
  if ((BufferSize > 0 || CountOnly) && Format == nullptr) return 0;
  if (BufferSize > TEXT_LENGTH_LIMIT) return 0;
  const UINTN FormatLength = WideFormat
                                 ? StrLenBounded((const CHAR16 *)Format, TEXT_LENGTH_LIMIT + 1)
                                 : AsciiStrLenBounded((const CHAR8 *)Format);
  if (FormatLength > TEXT_LENGTH_LIMIT) return 0;
  if (!CountOnly && BufferSize == 0) return 0;

  // Count-only mode never writes, whatever buffer it is given.
  PRINT_SINK Sink;
  Sink.WideOutput = (Flags & PRINT_WIDE_OUTPUT) ? TRUE : FALSE;
  Sink.Position = CountOnly ? nullptr : (CHAR8 *)Buffer;
  Sink.End = CountOnly ? nullptr : Sink.Position + ((BufferSize - 1) << (Sink.WideOutput ? 1 : 0));
  Sink.Emitted = 0;

  va_list Slots;
  va_copy(Slots, Arguments);
  FORMAT_READER Reader = {(const UINT8 *)Format, WideFormat, 0, FormatLength};

  for (CHAR16 Character = Reader.Current();
       Character != 0 && (Sink.Position == nullptr || Sink.Position < Sink.End);
       Character = Reader.Current()) {
    if (!EndsLiteralRun(Character)) {
      // A run of literal characters goes out at once.
      const UINTN Length = LiteralRunEnd(Reader, Reader.Index + 1) - Reader.Index;
      if (WideFormat) {
        PutWide(Sink, Reader.Format + 2 * Reader.Index, Length);
      } else {
        PutNarrow(Sink, (const CHAR8 *)Reader.Format + Reader.Index, Length);
      }
      Reader.Index += Length;
      continue;
    }
    if (Character == u'%') {
      EmitDirective(Sink, Reader, &Slots);
    } else {
      PutNarrow(Sink, LineBreakText, ReadLineBreak(Reader));
    }
    Reader.Index++;
  }
  va_end(Slots);

  if (!CountOnly) {
    Sink.Position[0] = 0;
    if (Sink.WideOutput) Sink.Position[1] = 0;
  }
  return Sink.Emitted;
}
