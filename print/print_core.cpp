#include "include/unaligned_access.h"
#include "print/print.h"
#include "print/value_renderings.h"
#include "support/support.h"

namespace {

// Hexadecimal output is always upper case.
constexpr CHAR8 DigitTable[] = "0123456789ABCDEF";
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
    for (UINTN Index = 0; Index < Count; Index++) Position[Index] = Text[Index];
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
    for (UINTN Index = 0; Index < 2 * Count; Index++) Position[Index] = (CHAR8)Text[Index];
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

// Lays out and emits a "d", "u", "x", "X" or "p" value whose directive flags are already set.
VOID EmitNumber(PRINT_SINK &Sink, const DIRECTIVE &Directive, UINT64 Slot) {
  UINTN Flags = Directive.Flags;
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
    for (UINT64 Rest = Value;; Rest >>= 4) {
      *--First = DigitTable[Rest & 0xF];
      if (Rest < 16) break;
    }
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
    // Most values fit in 32 bits, whose division by 10 is the cheaper one.
    UINT64 Rest = Value;
    for (; Rest > 0xFFFFFFFFull; Rest /= 10) *--First = (CHAR8)('0' + Rest % 10);
    for (UINT32 Short = (UINT32)Rest;; Short /= 10) {
      *--First = (CHAR8)('0' + Short % 10);
      if (Short < 10) break;
    }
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

  CHAR16 At(UINTN Position) const {
    if (Wide) return (CHAR16)(Format[2 * Position] | (Format[2 * Position + 1] << 8));
    return (CHAR16)Format[Position];
  }
  CHAR16 Current() const { return At(Index); }
};

BOOLEAN EndsLiteralRun(CHAR16 Character) {
  return Character == 0 || Character == u'%' || Character == u'\n' || Character == u'\r';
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
  FORMAT_READER Reader = {(const UINT8 *)Format, WideFormat, 0};

  for (CHAR16 Character = Reader.Current();
       Character != 0 && (Sink.Position == nullptr || Sink.Position < Sink.End);
       Character = Reader.Current()) {
    if (!EndsLiteralRun(Character)) {
      // A run of literal characters goes out at once.
      UINTN Length = 1;
      while (!EndsLiteralRun(Reader.At(Reader.Index + Length))) Length++;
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
