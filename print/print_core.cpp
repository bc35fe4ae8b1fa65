#include "include/unaligned_access.h"
#include "print/print.h"
#include "print/value_renderings.h"
#include "support/support.h"

namespace {

// Hexadecimal output is always upper case.
constexpr CHAR8 DigitTable[] = "0123456789ABCDEF";
constexpr CHAR8 NullStringText[] = "<null string>";
constexpr CHAR8 EmptyText[] = "";

// Directive characters that only set a flag.
struct DIRECTIVE_FLAG {
  CHAR16 Character;
  UINTN Flag;
};
constexpr DIRECTIVE_FLAG DirectiveFlags[] = {
    {u'-', PRINT_LEFT_ALIGN},    {u'+', PRINT_PLUS_SIGN}, {u' ', PRINT_SPACE_SIGN},
    {u',', PRINT_THOUSANDS},     {u'l', PRINT_64BIT},     {u'L', PRINT_64BIT},
    {u'.', PRINT_HAS_PRECISION},
};

// Numeric conversions: the flags each sets and clears before the value is laid out.
struct NUMBER_CONVERSION {
  CHAR16 Character;
  UINTN Set;
  UINTN Clear;
};
constexpr NUMBER_CONVERSION NumberConversions[] = {
    {u'd', 0, 0},
    {u'u', PRINT_UNSIGNED, PRINT_PLUS_SIGN},
    {u'x', PRINT_HEX, 0},
    {u'X', PRINT_HEX | PRINT_ZERO_FILL, 0},
    {u'p', PRINT_HEX | PRINT_64BIT | PRINT_ZERO_FILL, PRINT_PLUS_SIGN | PRINT_SPACE_SIGN},
};

template <typename ROW, UINTN N>
const ROW *FindRow(const ROW (&Table)[N], CHAR16 Character) {
  for (const ROW &Row : Table) {
    if (Row.Character == Character) return &Row;
  }
  return nullptr;
}

// Where the characters of one call go: into [Position, End), or, with no Position, only
// counted. Emitted counts the characters stored (or that would be stored).
struct PRINT_SINK {
  CHAR8 *Position;
  CHAR8 *End;
  UINTN CharSize;
  UINTN Emitted;
};

// One item of output: the directive's layout and the text it shows.
struct PRINT_ITEM {
  UINTN Flags;
  UINTN Width;
  UINTN Precision;
  CHAR8 Prefix;
  BOOLEAN Grouping;
  BOOLEAN ZeroFillMode;
  UINTN Count;
  UINTN CommaPhase;
  // 8-bit or UTF-16 by PRINT_WIDE_ARGUMENT; with PRINT_DIGITS_REVERSED, the most significant
  // digit of a digit string stored after a leading NUL, least significant first.
  const VOID *Text;
};

// The character at Index of an 8-bit or UTF-16 text; UTF-16 texts may be unaligned.
CHAR16 TextCharacter(const VOID *Text, UINTN Index, BOOLEAN Wide) {
  if (Wide) return (CHAR16)ReadUnaligned16((const UINT8 *)Text + 2 * Index);
  return (CHAR16)(UINT8)((const CHAR8 *)Text)[Index];
}

VOID PutRun(PRINT_SINK &Sink, UINTN Repeat, CHAR16 Character) {
  if (Sink.Position == nullptr) {
    Sink.Emitted += Repeat;
    return;
  }
  const UINTN Room = (UINTN)(Sink.End - Sink.Position) / Sink.CharSize;
  if (Repeat > Room) Repeat = Room;
  Sink.Position = FillCharacters(Sink.Position, Sink.End, (INTN)Repeat, Character, Sink.CharSize);
  Sink.Emitted += Repeat;
}

VOID PutCharacter(PRINT_SINK &Sink, CHAR16 Character) { PutRun(Sink, 1, Character); }

// Number of blanks a width adds around a text of Precision characters.
UINTN WidthFill(const PRINT_ITEM &Item) {
  return Item.Width > Item.Precision ? Item.Width - Item.Precision : 0;
}

VOID EmitItem(PRINT_SINK &Sink, PRINT_ITEM &Item) {
  const BOOLEAN Wide = (Item.Flags & PRINT_WIDE_ARGUMENT) != 0;
  const BOOLEAN Reversed = (Item.Flags & PRINT_DIGITS_REVERSED) != 0;
  const BOOLEAN HasWidth = (Item.Flags & PRINT_HAS_WIDTH) != 0;
  const BOOLEAN LeftAlign = (Item.Flags & PRINT_LEFT_ALIGN) != 0;

  if (!Reversed) {
    const BOOLEAN Bounded = (Item.Flags & PRINT_HAS_PRECISION) != 0;
    Item.Count = 0;
    while ((!Bounded || Item.Count < Item.Precision) &&
           TextCharacter(Item.Text, Item.Count, Wide) != 0) {
      Item.Count++;
    }
  }
  if (Item.Precision < Item.Count) Item.Precision = Item.Count;

  if (HasWidth && !LeftAlign) PutRun(Sink, WidthFill(Item), u' ');
  if (Item.ZeroFillMode) {
    if (Item.Prefix != 0) PutCharacter(Sink, (CHAR16)Item.Prefix);
    PutRun(Sink, Item.Precision - Item.Count, u'0');
  } else {
    PutRun(Sink, Item.Precision - Item.Count, u' ');
  }

  UINTN Position = Item.Prefix != 0 ? 1 : 0;
  for (UINTN Index = 0; Position < Item.Count; Index++) {
    const CHAR16 Character = Reversed ? (CHAR16)(UINT8)((const CHAR8 *)Item.Text)[-(INTN)Index]
                                      : TextCharacter(Item.Text, Index, Wide);
    if (Character == 0) break;
    PutCharacter(Sink, Character);
    Position++;
    if (Item.Grouping && ++Item.CommaPhase == 3) {
      Item.CommaPhase = 0;
      if (Position < Item.Count) PutCharacter(Sink, u',');
      Position++;
    }
  }

  if (HasWidth && LeftAlign) PutRun(Sink, WidthFill(Item), u' ');
}

// Lays out a "d", "u", "x", "X" or "p" value whose flags are already set.
VOID PrepareNumber(PRINT_ITEM &Item, UINT64 Slot, CHAR8 *ValueText) {
  UINT64 Value = (Item.Flags & PRINT_64BIT) ? Slot : (UINT64)(INT64)(INT32)(UINT32)Slot;
  Item.Prefix = (Item.Flags & PRINT_PLUS_SIGN) ? '+' : (Item.Flags & PRINT_SPACE_SIGN) ? ' ' : '\0';
  Item.Grouping = (Item.Flags & PRINT_THOUSANDS) != 0;

  UINT64 Base = 10;
  if (Item.Flags & PRINT_HEX) {
    Base = 16;
    Item.Grouping = FALSE;
    if (!(Item.Flags & PRINT_64BIT) && (INT64)Value < 0) Value &= 0xFFFFFFFFull;
  } else {
    if (Item.Grouping) {
      Item.Flags &= ~PRINT_ZERO_FILL;
      Item.Precision = 1;
    }
    if ((INT64)Value < 0 && !(Item.Flags & PRINT_UNSIGNED)) {
      Item.Flags |= PRINT_PLUS_SIGN;
      Item.Prefix = '-';
      Value = 0 - Value;
    } else if ((Item.Flags & PRINT_UNSIGNED) && !(Item.Flags & PRINT_64BIT)) {
      Value &= 0xFFFFFFFFull;
    }
  }

  UINTN Digits = 0;
  ValueText[0] = 0;
  UINT64 Rest = Value;
  do {
    ValueText[++Digits] = DigitTable[Rest % Base];
    Rest /= Base;
  } while (Rest != 0);
  Item.Text = &ValueText[Digits];

  Item.Count = (Value == 0 && Item.Precision == 0) ? 0 : Digits;
  Item.CommaPhase = (3 - Item.Count % 3) % 3;
  if (Item.Grouping && Item.Count != 0) Item.Count += (Item.Count - 1) / 3;
  if (Item.Prefix != 0) {
    Item.Count++;
    Item.Precision++;
  }
  Item.Flags |= PRINT_DIGITS_REVERSED;
  Item.ZeroFillMode = TRUE;
  if ((Item.Flags & (PRINT_ZERO_FILL | PRINT_HAS_WIDTH | PRINT_LEFT_ALIGN | PRINT_HAS_PRECISION)) ==
      (PRINT_ZERO_FILL | PRINT_HAS_WIDTH)) {
    Item.Precision = Item.Width;
  }
}

struct FORMAT_READER {
  const VOID *Format;
  BOOLEAN Wide;
  UINTN Index;

  CHAR16 At(UINTN Position) const { return TextCharacter(Format, Position, Wide); }
  CHAR16 Current() const { return At(Index); }
};

// A line feed or carriage return at the reader's position becomes the UTF-16 text CR LF (or
// a lone CR); the reader is left on the last format character consumed.
VOID PrepareLineBreak(PRINT_ITEM &Item, FORMAT_READER &Reader, CHAR16 *Text) {
  const CHAR16 Next = Reader.At(Reader.Index + 1);
  Text[0] = u'\r';
  Text[1] = 0;
  if (Reader.Current() == u'\n') {
    Text[1] = u'\n';
    if (Next == u'\r') Reader.Index++;
  } else if (Next == u'\n') {
    Text[1] = u'\n';
    Reader.Index++;
  }
  Text[2] = 0;
  Item.Flags |= PRINT_WIDE_ARGUMENT;
  Item.Precision = 1;
  Item.Text = Text;
}

VOID PrepareCharacter(PRINT_ITEM &Item, CHAR16 Character, CHAR16 *Text) {
  Text[0] = Character;
  Text[1] = 0;
  Item.Flags |= PRINT_WIDE_ARGUMENT;
  Item.Text = Text;
}

// Reads a directive from the "%" at the reader's position up to its conversion character
// (left as the reader's position) and prepares the item it shows.
VOID PrepareDirective(PRINT_ITEM &Item, FORMAT_READER &Reader, va_list *Slots, CHAR8 *ValueText,
                      CHAR16 *CharacterText) {
  for (;;) {
    Reader.Index++;
    const CHAR16 Character = Reader.Current();
    const BOOLEAN InPrecision = (Item.Flags & PRINT_HAS_PRECISION) != 0;
    if (const DIRECTIVE_FLAG *Row = FindRow(DirectiveFlags, Character)) {
      Item.Flags |= Row->Flag;
      continue;
    }
    if (Character == u'*') {
      if (InPrecision) {
        Item.Precision = va_arg(*Slots, UINTN);
      } else {
        Item.Width = va_arg(*Slots, UINTN);
        Item.Flags |= PRINT_HAS_WIDTH;
      }
      continue;
    }
    if (Character >= u'0' && Character <= u'9') {
      if (Character == u'0' && !InPrecision) Item.Flags |= PRINT_ZERO_FILL;
      UINTN Number = 0;
      while (Reader.Current() >= u'0' && Reader.Current() <= u'9') {
        Number = Number * 10 + (Reader.Current() - u'0');
        Reader.Index++;
      }
      Reader.Index--;
      if (InPrecision) {
        Item.Precision = Number;
      } else {
        Item.Width = Number;
        Item.Flags |= PRINT_HAS_WIDTH;
      }
      continue;
    }
    break;
  }

  const CHAR16 Conversion = Reader.Current();
  if (const NUMBER_CONVERSION *Row = FindRow(NumberConversions, Conversion)) {
    Item.Flags = (Item.Flags & ~Row->Clear) | Row->Set;
    PrepareNumber(Item, va_arg(*Slots, UINT64), ValueText);
    return;
  }
  switch (Conversion) {
    case u'a':
    case u's':
    case u'S': {
      const VOID *Text = (const VOID *)(UINTN)va_arg(*Slots, UINT64);
      if (Text == nullptr) {
        Item.Text = NullStringText;
      } else {
        Item.Text = Text;
        if (Conversion != u'a') Item.Flags |= PRINT_WIDE_ARGUMENT;
      }
      if (!(Item.Flags & PRINT_HAS_PRECISION)) Item.Precision = 0;
      return;
    }
    case u'c':
      PrepareCharacter(Item, (CHAR16)(va_arg(*Slots, UINT64) & 0xFFFF), CharacterText);
      return;
    case u'g':
      Item.Text = RenderGuidText(ValueText, (const EFI_GUID *)(UINTN)va_arg(*Slots, UINT64));
      return;
    case u't':
      Item.Text = RenderTimeText(ValueText, (const EFI_TIME *)(UINTN)va_arg(*Slots, UINT64));
      return;
    case u'r':
      Item.Text = RenderStatusText(ValueText, va_arg(*Slots, UINT64));
      return;
    case u'\n':
    case u'\r':
      PrepareLineBreak(Item, Reader, CharacterText);
      return;
    case 0:
      // The format ended inside the directive: only its fill remains, and the main loop
      // must see the NUL next.
      Item.Precision = 0;
      Item.Text = EmptyText;
      Reader.Index--;
      return;
    default:
      PrepareCharacter(Item, Conversion, CharacterText);
      Item.Precision = 1;
      return;
  }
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
  Sink.CharSize = (Flags & PRINT_WIDE_OUTPUT) ? 2 : 1;
  Sink.Position = CountOnly ? nullptr : (CHAR8 *)Buffer;
  Sink.End = CountOnly ? nullptr : Sink.Position + (BufferSize - 1) * Sink.CharSize;
  Sink.Emitted = 0;

  va_list Slots;
  va_copy(Slots, Arguments);
  CHAR8 ValueText[VALUE_TEXT_SIZE];
  CHAR16 CharacterText[3];
  FORMAT_READER Reader = {Format, WideFormat, 0};

  while (Reader.Current() != 0 && (Sink.Position == nullptr || Sink.Position < Sink.End)) {
    PRINT_ITEM Item = {};
    Item.Flags = Flags & PRINT_CALLER_FLAGS;
    Item.Precision = 1;
    const CHAR16 Character = Reader.Current();
    if (Character == u'\n' || Character == u'\r') {
      PrepareLineBreak(Item, Reader, CharacterText);
    } else if (Character == u'%') {
      PrepareDirective(Item, Reader, &Slots, ValueText, CharacterText);
    } else {
      PrepareCharacter(Item, Character, CharacterText);
    }
    EmitItem(Sink, Item);
    Reader.Index++;
  }
  va_end(Slots);

  if (!CountOnly) FillCharacters(Sink.Position, Sink.Position + Sink.CharSize, 1, 0, Sink.CharSize);
  return Sink.Emitted;
}
