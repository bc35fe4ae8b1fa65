// SPDX-License-Identifier: MIT
#include "print/print.h"
#include "print/value_renderings.h"
#include "support/support.h"

// Where speed is asked for, a routine the main loop calls from several places is inlined (its
// state stays in registers), loops read two characters a step and copies and fills go by
// words; where size is (the driver image), routines stay whole, loops plain, and copies go to
// the image's string instructions.
#if defined(__OPTIMIZE_SIZE__)
#define FOR_SPEED 0
#define SPEED_INLINE
#else
#define FOR_SPEED 1
#define SPEED_INLINE __attribute__((always_inline))
#endif

// The eight hexadecimal digits of Value (always upper case), most significant first, as the bytes
// of a word in memory order: for speed each nibble spread to a byte, then turned into its
// character at once; for size a nibble at a time.
UINT64 HexWord(UINT32 Value) {
  if (!FOR_SPEED) {
    UINT64 Word = 0;
    for (UINTN Digit = 0; Digit < 8; Digit++) {
      const UINT32 Nibble = (Value >> (28 - 4 * Digit)) & 0xF;
      Word |= (UINT64)(Nibble + (Nibble < 10 ? '0' : 'A' - 10)) << (8 * Digit);
    }
    return Word;
  }
  UINT64 Spread = Value;
  Spread = (Spread | (Spread << 16)) & 0x0000FFFF0000FFFFull;
  Spread = (Spread | (Spread << 8)) & 0x00FF00FF00FF00FFull;
  Spread = (Spread | (Spread << 4)) & 0x0F0F0F0F0F0F0F0Full;
  const UINT64 Letters = ((Spread + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
  return __builtin_bswap64(Spread + 0x3030303030303030ull + Letters * ('A' - '9' - 1));
}

namespace {

// The engine's loops run over a few characters: vectorised or unrolled, their set-up would
// cost more than they save.
#define SHORT_LOOP _Pragma("clang loop vectorize(disable) interleave(disable) unroll(disable)")

constexpr CHAR8 NullStringText[] = "<null string>";
constexpr CHAR8 LineBreakText[] = "\r\n";
constexpr CHAR8 CarriageReturnText[] = "\r";

// Where the characters of one call go: into [Position, End), or, with no Position, only
// counted in Counted. Every store below is cut at End; the main loop stops at the next item
// once End is reached.
struct PRINT_SINK {
  CHAR8 *Position;
  CHAR8 *End;
  UINTN Counted;
  UINTN Shift;  // 1 for UTF-16 output, 0 for 8-bit
};

// The UTF-16 unit at Address, which may be unaligned (one 16-bit load on x86-64).
CHAR16 LoadUnit(const UINT8 *Address) {
  UINT16 Unit;
  __builtin_memcpy(&Unit, Address, sizeof(Unit));
  return Unit;
}

// Copies Count bytes that do not overlap by whole words: eight at a time, then the last
// eight, or for a short run two words of four, two or one byte that may overlap.
template <typename WORD>
VOID CopyWord(CHAR8 *To, const UINT8 *From) {
  WORD Word;
  __builtin_memcpy(&Word, From, sizeof(Word));
  __builtin_memcpy(To, &Word, sizeof(Word));
}

VOID CopyRun(CHAR8 *To, const VOID *From, UINTN Count) {
  if (!FOR_SPEED) {
    __builtin_memcpy(To, From, Count);
    return;
  }
  const UINT8 *Source = (const UINT8 *)From;
  if (Count >= 8) {
    SHORT_LOOP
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

// Stores Count bytes of a pattern that repeats every byte or every two bytes (Count even), by
// whole words as CopyRun copies.
VOID FillRun(CHAR8 *To, UINT64 Pattern, UINTN Count) {
  if (!FOR_SPEED) {
    for (UINTN Index = 0; Index < Count; Index++) To[Index] = (CHAR8)(Pattern >> (8 * (Index & 1)));
    return;
  }
  if (Count >= 8) {
    SHORT_LOOP
    for (UINTN Index = 0; Index + 8 < Count; Index += 8) __builtin_memcpy(To + Index, &Pattern, 8);
    __builtin_memcpy(To + Count - 8, &Pattern, 8);
  } else if (Count >= 4) {
    const UINT32 Word = (UINT32)Pattern;
    __builtin_memcpy(To, &Word, 4);
    __builtin_memcpy(To + Count - 4, &Word, 4);
  } else if (Count >= 2) {
    const UINT16 Word = (UINT16)Pattern;
    __builtin_memcpy(To, &Word, 2);
    __builtin_memcpy(To + Count - 2, &Word, 2);
  } else if (Count != 0) {
    To[0] = (CHAR8)Pattern;
  }
}

// How many of Wanted characters fit before End.
UINTN Fit(const PRINT_SINK &Sink, UINTN Wanted) {
  const UINTN Room = (UINTN)(Sink.End - Sink.Position) >> Sink.Shift;
  return Wanted < Room ? Wanted : Room;
}

// Repeat copies of an ASCII character.
VOID PutFill(PRINT_SINK &Sink, UINTN Repeat, CHAR8 Character) {
  if (Sink.Position == nullptr) {
    Sink.Counted += Repeat;
    return;
  }
  const UINTN Bytes = Fit(Sink, Repeat) << Sink.Shift;
  const UINT64 Ones = Sink.Shift ? 0x0001000100010001ull : 0x0101010101010101ull;
  FillRun(Sink.Position, Ones * (UINT8)Character, Bytes);
  Sink.Position += Bytes;
}

// Count characters of an 8-bit text, or (Wide) of a UTF-16 text given as bytes (it may be
// unaligned): copied when the widths agree, else UTF-16 output widens each 8-bit character
// with a zero high byte and 8-bit output keeps the low byte of each UTF-16 one.
VOID PutText(PRINT_SINK &Sink, const VOID *Text, UINTN Count, BOOLEAN Wide) {
  if (Sink.Position == nullptr) {
    Sink.Counted += Count;
    return;
  }
  Count = Fit(Sink, Count);
  CHAR8 *Position = Sink.Position;
  const UINT8 *Units = (const UINT8 *)Text;
  if (Wide == Sink.Shift) {
    CopyRun(Position, Units, Count << Sink.Shift);
  } else if (Sink.Shift) {
    SHORT_LOOP
    for (UINTN Index = 0; Index < Count; Index++) {
      const UINT16 Unit = Units[Index];
      __builtin_memcpy(Position + 2 * Index, &Unit, 2);
    }
  } else {
    SHORT_LOOP
    for (UINTN Index = 0; Index < Count; Index++) Position[Index] = (CHAR8)Units[2 * Index];
  }
  Sink.Position = Position + (Count << Sink.Shift);
}

VOID PutNarrow(PRINT_SINK &Sink, const CHAR8 *Text, UINTN Count) {
  PutText(Sink, Text, Count, FALSE);
}

VOID PutWide(PRINT_SINK &Sink, const UINT8 *Text, UINTN Count) { PutText(Sink, Text, Count, TRUE); }

// The characters of a NUL-terminated 8-bit text, or (Step 2) UTF-16 text given as bytes, two
// a step: the second is read only once the first is known not to be the NUL.
UINTN TextLength(const UINT8 *Text, UINTN Step) {
  if (!FOR_SPEED) {
    UINTN Count = 0;
    while ((Text[Step * Count] | Text[Step * Count + Step - 1]) != 0) Count++;
    return Count;
  }
  SHORT_LOOP
  for (UINTN Count = 0;; Count += 2, Text += 2 * Step) {
    if ((Text[0] | Text[Step - 1]) == 0) return Count;
    if ((Text[Step] | Text[2 * Step - 1]) == 0) return Count + 1;
  }
}

// Emits an 8-bit or UTF-16 text (the directive's text item): blanks for the width and for a
// precision beyond the text, then the text, at most Precision characters when a precision
// was given.
SPEED_INLINE VOID EmitText(PRINT_SINK &Sink, UINTN Flags, UINTN Width, UINTN Precision,
                           const VOID *Text, BOOLEAN Wide) {
  // The text's length, up to the precision when one was given (without the bound, the common
  // whole text is measured two characters a step).
  const UINT8 *Units = (const UINT8 *)Text;
  const UINTN Step = Wide ? 2 : 1;
  UINTN Count = 0;
  if (Flags & PRINT_HAS_PRECISION) {
    SHORT_LOOP
    while (Count < Precision && (Units[Step * Count] | Units[Step * Count + Step - 1]) != 0) {
      Count++;
    }
  } else {
    Count = TextLength(Units, Step);
  }
  // Blanks only for a width or a precision beyond the text; the common text goes out alone.
  UINTN Trail = 0;
  if (Precision > Count || (Flags & PRINT_HAS_WIDTH)) {
    if (Precision < Count) Precision = Count;
    const UINTN Fill = (Flags & PRINT_HAS_WIDTH) && Width > Precision ? Width - Precision : 0;
    if (Sink.Position == nullptr) {
      Sink.Counted += Fill + Precision;
      return;
    }
    // The blanks before the text: the width's unless left-aligned, then the precision's.
    Trail = (Flags & PRINT_LEFT_ALIGN) ? Fill : 0;
    const UINTN Lead = Fill - Trail + (Precision - Count);
    if (Lead != 0) PutFill(Sink, Lead, ' ');
  }
  if (Wide) {
    PutWide(Sink, (const UINT8 *)Text, Count);
  } else {
    PutNarrow(Sink, (const CHAR8 *)Text, Count);
  }
  if (Trail != 0) PutFill(Sink, Trail, ' ');
}

// Writes Value's digits ending just before End (which has 16 bytes of room before it);
// returns the first digit.
// The number of hexadecimal digits of Value.
UINTN HexCount(UINT64 Value) { return Value == 0 ? 1 : (UINTN)(67 - __builtin_clzll(Value)) / 4; }

CHAR8 *HexDigits(CHAR8 *End, UINT64 Value) {
  const UINTN Count = HexCount(Value);
  if (FOR_SPEED && Count <= 2) {
    // One or two digits are cheaper each by itself than a whole word.
    const UINT32 Low = (UINT32)Value & 0xF, High = (UINT32)(Value >> 4) & 0xF;
    End[-1] = (CHAR8)(Low + (Low < 10 ? '0' : 'A' - 10));
    End[-2] = (CHAR8)(High + (High < 10 ? '0' : 'A' - 10));
    return End - Count;
  }
  const UINT64 Low = HexWord((UINT32)Value);
  __builtin_memcpy(End - 8, &Low, 8);
  if (Count > 8) {
    const UINT64 High = HexWord((UINT32)(Value >> 32));
    __builtin_memcpy(End - 16, &High, 8);
  }
  return End - Count;
}

// Writes Value's decimal digits ending just before End, with a comma after every third from
// the right when Grouping; returns the first. One division (a multiplication) per digit.
CHAR8 *DecimalDigits(CHAR8 *End, UINT64 Value, BOOLEAN Grouping) {
  if (FOR_SPEED && !Grouping) {
    // Two digits a division: the tens of a pair below 100 by a multiplication and a shift.
    SHORT_LOOP
    for (; Value >= 100; Value /= 100) {
      const UINT32 Pair = (UINT32)(Value % 100), Tens = (Pair * 205) >> 11;
      *--End = (CHAR8)('0' + Pair - Tens * 10);
      *--End = (CHAR8)('0' + Tens);
    }
    if (Value >= 10) {
      const UINT32 Tens = ((UINT32)Value * 205) >> 11;
      *--End = (CHAR8)('0' + (UINT32)Value - Tens * 10);
      Value = Tens;
    }
    *--End = (CHAR8)('0' + Value);
    return End;
  }
  for (UINTN Group = Grouping ? 3 : ~(UINTN)0;;) {
    const UINT64 Quotient = Value / 10;
    *--End = (CHAR8)('0' + (Value - Quotient * 10));
    Value = Quotient;
    if (Value == 0) return End;
    if (--Group == 0) {
      *--End = ',';
      Group = 3;
    }
  }
}

// Flags that the short layout below does not handle.
constexpr UINTN LAYOUT_FLAGS =
    PRINT_HAS_PRECISION | PRINT_PLUS_SIGN | PRINT_SPACE_SIGN | PRINT_THOUSANDS;

// The widest field the short layout builds in the call's own storage and emits at once.
constexpr UINTN SHORT_FIELD = 24;

// The magnitude of a "d", "u", "x", "X" or "p" value of the short layout, its directive flags
// already set, and whether a signed one is negative. Inlined in both builds: out of line its
// call costs the image more than its two copies.
__attribute__((always_inline)) UINT64 ShortNumberMagnitude(UINTN Flags, UINT64 Slot,
                                                           BOOLEAN &Negative) {
  UINT64 Value = (Flags & PRINT_64BIT) ? Slot : (UINT64)(UINT32)Slot;
  Negative = FALSE;
  if (!(Flags & (PRINT_HEX | PRINT_UNSIGNED))) {
    const INT64 Signed = (Flags & PRINT_64BIT) ? (INT64)Slot : (INT64)(INT32)(UINT32)Slot;
    Negative = Signed < 0;
    Value = Negative ? 0 - (UINT64)Signed : (UINT64)Signed;
  }
  return Value;
}

// The characters of a "d", "u", "x", "X" or "p" value without precision, sign or grouping,
// its directive flags already set: its digits and a minus sign. No digit is made.
UINTN ShortNumberCount(UINTN Flags, UINT64 Slot) {
  BOOLEAN Negative;
  UINT64 Value = ShortNumberMagnitude(Flags, Slot, Negative);
  UINTN Count = Negative ? 1 : 0;
  if (Flags & PRINT_HEX) return Count + HexCount(Value);
  SHORT_LOOP
  do {
    Count++;
    Value /= 10;
  } while (Value != 0);
  return Count;
}

// Lays out and emits a "d", "u", "x", "X" or "p" value whose directive flags are already set:
// blanks for the width, the sign or blank prefix, zeros up to the precision (or, zero-filled,
// the width), the digits, and blanks after them when left-aligned.
VOID EmitNumber(PRINT_SINK &Sink, UINTN Flags, UINTN Width, UINTN Precision, UINT64 Slot) {
  // The digits end at End; a short field grows from them to both sides.
  CHAR8 Field[64];
  CHAR8 *const End = Field + 40;
  CHAR8 *First;
  if ((Flags & LAYOUT_FLAGS) == 0) {
    // No precision, sign or grouping: the digits and a minus sign before them, filled to the
    // width with blanks on either side, or with zeros after the sign.
    BOOLEAN Negative;
    const UINT64 Value = ShortNumberMagnitude(Flags, Slot, Negative);
    if (Flags & PRINT_HEX) {
      First = HexDigits(End, Value);
    } else {
      First = DecimalDigits(End, Value, FALSE);
      if (Negative) *--First = '-';
    }
    const UINTN Count = (UINTN)(End - First);
    if (!(Flags & PRINT_HAS_WIDTH) || Width <= Count) {
      PutNarrow(Sink, First, Count);
      return;
    }
    if (Width <= SHORT_FIELD) {
      const UINTN Fill = Width - Count;
      if (Flags & PRINT_LEFT_ALIGN) {
        FillRun(End, 0x2020202020202020ull, Fill);
      } else {
        First -= Fill;
        if (Flags & PRINT_ZERO_FILL) {
          FillRun(First, 0x3030303030303030ull, Fill);
          if (Negative) {
            First[Fill] = '0';
            First[0] = '-';
          }
        } else {
          FillRun(First, 0x2020202020202020ull, Fill);
        }
      }
      PutNarrow(Sink, First, Width);
      return;
    }
    // A wider field goes out piece by piece below.
  }

  UINT64 Value = (Flags & PRINT_64BIT) ? Slot : (UINT64)(INT64)(INT32)(UINT32)Slot;
  CHAR8 Prefix = (Flags & PRINT_PLUS_SIGN) ? '+' : (Flags & PRINT_SPACE_SIGN) ? ' ' : '\0';
  if (Flags & PRINT_HEX) {
    if (!(Flags & PRINT_64BIT) && (INT64)Value < 0) Value &= 0xFFFFFFFFull;
    First = HexDigits(End, Value);
  } else {
    // Grouping drops the zero fill and any precision.
    if (Flags & PRINT_THOUSANDS) {
      Flags &= ~PRINT_ZERO_FILL;
      Precision = 1;
    }
    if ((INT64)Value < 0 && !(Flags & PRINT_UNSIGNED)) {
      Prefix = '-';
      Value = 0 - Value;
    } else if ((Flags & PRINT_UNSIGNED) && !(Flags & PRINT_64BIT)) {
      Value &= 0xFFFFFFFFull;
    }
    First = DecimalDigits(End, Value, (Flags & PRINT_THOUSANDS) != 0);
  }
  // A zero with precision 0 shows no digit.
  if (Value == 0 && Precision == 0) First = End;

  // Count: the characters of the text, a prefix and commas included.
  UINTN Count = (UINTN)(End - First);
  if (Prefix != 0) {
    Count++;
    Precision++;
  }
  if ((Flags & (PRINT_ZERO_FILL | PRINT_HAS_WIDTH | PRINT_LEFT_ALIGN | PRINT_HAS_PRECISION)) ==
      (PRINT_ZERO_FILL | PRINT_HAS_WIDTH)) {
    Precision = Width;
  }
  if (Precision < Count) Precision = Count;
  const UINTN Fill = Width > Precision ? Width - Precision : 0;
  if (Sink.Position == nullptr) {
    Sink.Counted += Fill + Precision;
    return;
  }
  const UINTN Lead = (Flags & PRINT_LEFT_ALIGN) ? 0 : Fill;
  PutFill(Sink, Lead, ' ');
  if (Prefix != 0) PutNarrow(Sink, &Prefix, 1);
  PutFill(Sink, Precision - Count, '0');
  PutNarrow(Sink, First, (UINTN)(End - First));
  PutFill(Sink, Fill - Lead, ' ');
}

// The format: 8-bit, or UTF-16 (Shift 1) given as bytes, since it may be unaligned.
struct FORMAT_TEXT {
  const UINT8 *Bytes;
  UINTN Shift;

  CHAR16 At(UINTN Position) const {
    if (Shift) return LoadUnit(Bytes + 2 * Position);
    return Bytes[Position];
  }
};

// A UTF-16 format, its width known where it is read.
struct WIDE_FORMAT_TEXT {
  const UINT8 *Bytes;
  static constexpr UINTN Shift = 1;

  CHAR16 At(UINTN Position) const { return LoadUnit(Bytes + 2 * Position); }
};

// NUL, "%", line feed and carriage return end a run of literal characters: all at most "%",
// the others of those pick their bits from a mask.
constexpr UINT64 RUN_END_MASK = (1ull << 0) | (1ull << u'%') | (1ull << u'\n') | (1ull << u'\r');

BOOLEAN EndsLiteralRun(CHAR16 Character) {
  // Most literal characters lie above "%": one comparison decides.
  if (__builtin_expect(Character > u'%', 1)) return FALSE;
  return ((RUN_END_MASK >> Character) & 1) != 0;
}

// The position of the first character from Position on that ends a literal run, read a
// character at a time, two a step: the second is read only once the first is known not to be
// the NUL.
UINTN LiteralRunEnd(const FORMAT_TEXT &Format, UINTN Position) {
  if (!FOR_SPEED) {
    while (!EndsLiteralRun(Format.At(Position))) Position++;
    return Position;
  }
  const UINT8 *Bytes = Format.Bytes;
  if (Format.Shift) {
    SHORT_LOOP
    for (;; Position += 2) {
      if (EndsLiteralRun(LoadUnit(Bytes + 2 * Position))) return Position;
      if (EndsLiteralRun(LoadUnit(Bytes + 2 * Position + 2))) return Position + 1;
    }
  }
  SHORT_LOOP
  for (;; Position += 2) {
    if (EndsLiteralRun(Bytes[Position])) return Position;
    if (EndsLiteralRun(Bytes[Position + 1])) return Position + 1;
  }
}

// The length of an 8-bit format, read no further than one character past the limit, eight
// characters a step, each read once the one before it is not the NUL (where speed is asked
// for; kept out of line, the main loop keeps its registers).
__attribute__((noinline)) UINTN NarrowFormatLength(const UINT8 *Format) {
  const UINT8 *Position = Format;
  SHORT_LOOP
  for (const UINT8 *Last = Format + TEXT_LENGTH_LIMIT - 7; Position < Last; Position += 8) {
    if (Position[0] == 0) return (UINTN)(Position - Format);
    if (Position[1] == 0) return (UINTN)(Position - Format) + 1;
    if (Position[2] == 0) return (UINTN)(Position - Format) + 2;
    if (Position[3] == 0) return (UINTN)(Position - Format) + 3;
    if (Position[4] == 0) return (UINTN)(Position - Format) + 4;
    if (Position[5] == 0) return (UINTN)(Position - Format) + 5;
    if (Position[6] == 0) return (UINTN)(Position - Format) + 6;
    if (Position[7] == 0) return (UINTN)(Position - Format) + 7;
  }
  SHORT_LOOP
  for (; Position <= Format + TEXT_LENGTH_LIMIT; Position++) {
    if (*Position == 0) break;
  }
  return (UINTN)(Position - Format);
}

// A line feed or carriage return at Index: CR LF, or a lone CR. Returns how many characters
// of LineBreakText to emit and moves Index to the last character consumed.
UINTN ReadLineBreak(const FORMAT_TEXT &Format, UINTN &Index) {
  // The character is one of the two, so only the other one after it makes a pair.
  const CHAR16 Character = Format.At(Index);
  const UINTN Pair = (Character ^ Format.At(Index + 1)) == (u'\n' ^ u'\r') ? 1 : 0;
  Index += Pair;
  return (Character == u'\n' || Pair != 0) ? 2 : 1;
}

// What a character of a directive does, by kind: the flag characters, then the width and
// precision characters, then the conversions; every character without a kind of its own
// (KIND_SELF) shows itself.
enum DIRECTIVE_KIND : UINT8 {
  KIND_LEFT,
  KIND_PLUS,
  KIND_BLANK,
  KIND_COMMA,
  KIND_LONG,
  KIND_DOT,
  KIND_STAR,
  KIND_ZERO,
  KIND_DIGIT,
  KIND_DECIMAL,  // the numbers: "d", "u", "x", "X", "p", in this order
  KIND_UNSIGNED,
  KIND_HEX,
  KIND_HEX_ZEROS,
  KIND_POINTER,
  KIND_NARROW_TEXT,
  KIND_WIDE_TEXT,
  KIND_CHARACTER,
  KIND_GUID,
  KIND_TIME,
  KIND_STATUS,
  KIND_LINE_BREAK,
  KIND_END,
  KIND_SELF,
};

// The kind of every character below 0x80; the others show themselves.
constexpr struct DIRECTIVE_KINDS {
  UINT8 Of[0x80];
  constexpr DIRECTIVE_KINDS() : Of() {
    for (UINT8 &Kind : Of) Kind = KIND_SELF;
    Of[0] = KIND_END;
    Of[u'\n'] = Of[u'\r'] = KIND_LINE_BREAK;
    Of[u'-'] = KIND_LEFT;
    Of[u'+'] = KIND_PLUS;
    Of[u' '] = KIND_BLANK;
    Of[u','] = KIND_COMMA;
    Of[u'l'] = Of[u'L'] = KIND_LONG;
    Of[u'.'] = KIND_DOT;
    Of[u'*'] = KIND_STAR;
    Of[u'0'] = KIND_ZERO;
    for (unsigned Digit = u'1'; Digit <= u'9'; Digit++) Of[Digit] = KIND_DIGIT;
    Of[u'd'] = KIND_DECIMAL;
    Of[u'u'] = KIND_UNSIGNED;
    Of[u'x'] = KIND_HEX;
    Of[u'X'] = KIND_HEX_ZEROS;
    Of[u'p'] = KIND_POINTER;
    Of[u'a'] = KIND_NARROW_TEXT;
    Of[u's'] = Of[u'S'] = KIND_WIDE_TEXT;
    Of[u'c'] = KIND_CHARACTER;
    Of[u'g'] = KIND_GUID;
    Of[u't'] = KIND_TIME;
    Of[u'r'] = KIND_STATUS;
  }
} DirectiveKinds;

// The flag each flag character sets.
constexpr UINT16 KindFlags[] = {PRINT_LEFT_ALIGN, PRINT_PLUS_SIGN, PRINT_SPACE_SIGN,
                                PRINT_THOUSANDS,  PRINT_64BIT,     PRINT_HAS_PRECISION};

// What each numeric conversion clears of the directive's flags and adds: "u" is unsigned and
// drops "+", "x" hexadecimal, "X" also zero-filled, "p" all 64 bits zero-filled without "+" or
// blank.
constexpr UINT16 NumberClears[] = {0, PRINT_PLUS_SIGN, 0, 0, PRINT_PLUS_SIGN | PRINT_SPACE_SIGN};
constexpr UINT16 NumberSets[] = {0, PRINT_UNSIGNED, PRINT_HEX, PRINT_HEX | PRINT_ZERO_FILL,
                                 PRINT_HEX | PRINT_64BIT | PRINT_ZERO_FILL};

// Reads the directive from the "%" at Index and emits it. Returns the index of its conversion
// character, or, when the format ends inside the directive, of the character before the NUL.
UINTN EmitDirective(PRINT_SINK &Sink, const FORMAT_TEXT &Format, UINTN Index, va_list *Slots) {
  UINTN Flags = 0, Width = 0, Precision = 1;
  CHAR16 Conversion;
  UINTN Kind;
  for (;;) {
    Conversion = Format.At(++Index);
    Kind = Conversion < 0x80 ? DirectiveKinds.Of[Conversion] : KIND_SELF;
    if (Kind > KIND_DIGIT) break;
    if (Kind < KIND_STAR) {
      Flags |= KindFlags[Kind];
      continue;
    }
    // A width, or after a "." a precision: the next argument, or a decimal number read to its
    // last digit (a leading "0" before any "." asks for zeros).
    UINTN Number;
    if (Kind == KIND_STAR) {
      Number = va_arg(*Slots, UINTN);
    } else {
      if (Kind == KIND_ZERO && !(Flags & PRINT_HAS_PRECISION)) Flags |= PRINT_ZERO_FILL;
      Number = Conversion - u'0';
      for (UINTN Digit; (Digit = (UINTN)Format.At(Index + 1) - u'0') < 10; Index++) {
        Number = Number * 10 + Digit;
      }
    }
    if (Flags & PRINT_HAS_PRECISION) {
      Precision = Number;
    } else {
      Width = Number;
      Flags |= PRINT_HAS_WIDTH;
    }
  }

  if (Kind <= KIND_POINTER) {  // the numbers follow the width and precision characters
    const UINTN Number = Kind - KIND_DECIMAL;
    Flags = (Flags & ~(UINTN)NumberClears[Number]) | NumberSets[Number];
    EmitNumber(Sink, Flags, Width, Precision, va_arg(*Slots, UINT64));
    return Index;
  }
  CHAR8 ValueText[VALUE_TEXT_ROOM];
  const CHAR8 *Text;
  switch (Kind) {
    case KIND_NARROW_TEXT:
    case KIND_WIDE_TEXT: {
      const VOID *Argument = (const VOID *)(UINTN)va_arg(*Slots, UINT64);
      if (Flags == 0 && Argument != nullptr) {
        // The common bare "%a" or "%s": the whole text, nothing around it.
        const UINT8 *Units = (const UINT8 *)Argument;
        if (Kind == KIND_WIDE_TEXT) {
          PutWide(Sink, Units, TextLength(Units, 2));
        } else {
          PutNarrow(Sink, (const CHAR8 *)Units, TextLength(Units, 1));
        }
        return Index;
      }
      if (!(Flags & PRINT_HAS_PRECISION)) Precision = 0;
      if (Argument == nullptr) {
        EmitText(Sink, Flags, Width, Precision, NullStringText, FALSE);
      } else {
        EmitText(Sink, Flags, Width, Precision, Argument, Kind == KIND_WIDE_TEXT);
      }
      return Index;
    }
    case KIND_CHARACTER: {
      const UINT64 Slot = va_arg(*Slots, UINT64);
      const UINT8 Character[4] = {(UINT8)Slot, (UINT8)(Slot >> 8), 0, 0};
      EmitText(Sink, Flags, Width, Precision, Character, TRUE);
      return Index;
    }
    case KIND_GUID:
      Text = RenderGuidText(ValueText, (const EFI_GUID *)(UINTN)va_arg(*Slots, UINT64));
      break;
    case KIND_TIME:
      Text = RenderTimeText(ValueText, (const EFI_TIME *)(UINTN)va_arg(*Slots, UINT64));
      break;
    case KIND_STATUS:
      Text = RenderStatusText(ValueText, va_arg(*Slots, UINT64));
      break;
    case KIND_LINE_BREAK:
      Precision = 1;
      Text = ReadLineBreak(Format, Index) == 2 ? LineBreakText : CarriageReturnText;
      break;
    case KIND_END:
      // The format ended inside the directive: only its fill remains, and the main loop
      // must see the NUL next.
      Precision = 0;
      Index--;
      Text = "";
      break;
    default: {
      // Any other character, "%" included, shows itself.
      const UINT8 Character[4] = {(UINT8)Conversion, (UINT8)(Conversion >> 8), 0, 0};
      EmitText(Sink, Flags, Width, 1, Character, TRUE);
      return Index;
    }
  }
  EmitText(Sink, Flags, Width, Precision, Text, FALSE);
  return Index;
}

// Counts, from the start of a format of either width (what the text pool counts), its literal runs
// and its plainest directives, which need no layout to be counted: "d", "u", "x" and "X" numbers
// and "a" and "s" texts, with at most "-" and "0" flags, a width and "l". Stops at the first
// character of anything else (other flags and conversions, a precision, a line break, the
// NUL), whose arguments it has not read, for the main loop to go on from; returns its index.
template <typename FORMAT>
UINTN CountPlain(const FORMAT &Format, UINTN &Counted, va_list *Slots) {
  UINTN Index = 0, Total = 0;
  for (;;) {
    const UINTN Start = Index;
    Index = LiteralRunEnd({Format.Bytes, Format.Shift}, Index);
    Total += Index - Start;
    UINTN Next = Index + 1, Width = 0;
    CHAR16 Conversion = Format.At(Index);
    if (Conversion != u'%') break;
    while ((Conversion = Format.At(Next)) == u'-' || Conversion == u'0') Next++;
    for (UINTN Digit; (Digit = (UINTN)Conversion - u'0') < 10;) {
      Width = Width * 10 + Digit;
      Conversion = Format.At(++Next);
    }
    const BOOLEAN Long = (Conversion | 0x20) == u'l' ? TRUE : FALSE;
    if (Long) Conversion = Format.At(++Next);
    const UINTN Kind = Conversion < 0x80 ? DirectiveKinds.Of[Conversion] : KIND_SELF;
    if (Kind < KIND_DECIMAL || Kind > KIND_WIDE_TEXT || Kind == KIND_POINTER) break;
    const UINT64 Slot = va_arg(*Slots, UINT64);
    UINTN Count;
    if (Kind >= KIND_NARROW_TEXT) {
      const UINT8 *Text = (const UINT8 *)(UINTN)Slot;
      Count = Text == nullptr ? sizeof(NullStringText) - 1
                              : TextLength(Text, Kind == KIND_WIDE_TEXT ? 2 : 1);
    } else {
      Count = ShortNumberCount(NumberSets[Kind - KIND_DECIMAL] | (Long ? PRINT_64BIT : 0), Slot);
    }
    Total += Count > Width ? Count : Width;
    Index = Next + 1;
  }
  Counted = Total;
  return Index;
}

}  // namespace

UINTN PrintCore(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format,
                va_list Arguments) {
  // Every refusal returns 0 and writes nothing, so their order does not show. Counting reads
  // the format's length on the way, and refuses a format over the limit when it meets its NUL;
  // writing measures it first, before anything is stored.
  const BOOLEAN CountOnly = (Flags & PRINT_COUNT_ONLY) != 0;
  if (Format == nullptr && (BufferSize > 0 || CountOnly)) return 0;
  if (BufferSize > TEXT_LENGTH_LIMIT) return 0;
  const FORMAT_TEXT Text = {(const UINT8 *)Format, (Flags & PRINT_WIDE_FORMAT) ? 1u : 0u};
  PRINT_SINK Sink = {nullptr, nullptr, 0, (Flags & PRINT_WIDE_OUTPUT) ? 1u : 0u};
  if (!CountOnly) {
    if (Buffer == nullptr || BufferSize == 0) return 0;
    const UINTN Length = Text.Shift  ? StrLenBounded((const CHAR16 *)Format, TEXT_LENGTH_LIMIT + 1)
                         : FOR_SPEED ? NarrowFormatLength(Text.Bytes)
                                     : AsciiStrLenBounded((const CHAR8 *)Format);
    if (Length > TEXT_LENGTH_LIMIT) return 0;
    // Count-only mode never writes, whatever buffer it is given.
    Sink.Position = (CHAR8 *)Buffer;
    Sink.End = Sink.Position + ((BufferSize - 1) << Sink.Shift);
  }

  va_list Slots;
  va_copy(Slots, Arguments);
  UINTN Index = 0;
  if (CountOnly && (Text.Shift || FOR_SPEED)) {
    // A UTF-16 format, what the text pool counts most, is read by a loop of its own; where
    // speed is asked for, an 8-bit format (the pool's 8-bit-format appends) by one too.
    Index = Text.Shift ? CountPlain(WIDE_FORMAT_TEXT{Text.Bytes}, Sink.Counted, &Slots)
                       : CountPlain(Text, Sink.Counted, &Slots);
    // Counted to the NUL: nothing is left for the main loop.
    if (Text.At(Index) == 0) {
      va_end(Slots);
      return Index > TEXT_LENGTH_LIMIT ? 0 : Sink.Counted;
    }
  }
  for (;;) {
    // The literal characters up to the next NUL, "%" or line break go out at once.
    const UINTN Run = LiteralRunEnd(Text, Index) - Index;
    if (Run != 0) {
      if (Text.Shift) {
        PutWide(Sink, Text.Bytes + 2 * Index, Run);
      } else {
        PutNarrow(Sink, (const CHAR8 *)Text.Bytes + Index, Run);
      }
      Index += Run;
    }
    const CHAR16 Character = Text.At(Index);
    if (Character == 0) break;
    if (Character == u'%') {
      Index = EmitDirective(Sink, Text, Index, &Slots);
    } else {
      PutNarrow(Sink, LineBreakText, ReadLineBreak(Text, Index));
    }
    Index++;
    if (Sink.Position != nullptr && Sink.Position >= Sink.End) break;
  }
  va_end(Slots);

  if (CountOnly) return Index > TEXT_LENGTH_LIMIT ? 0 : Sink.Counted;
  Sink.Position[0] = 0;
  if (Sink.Shift) Sink.Position[1] = 0;
  return (UINTN)(Sink.Position - (CHAR8 *)Buffer) >> Sink.Shift;
}
