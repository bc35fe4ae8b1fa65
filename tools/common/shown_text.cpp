// SPDX-License-Identifier: MIT
#include "tools/common/shown_text.h"

#include <cstdint>

namespace {

// Code points at and above U+0080 that are shown as \uNNNN: C1 controls, bidirectional
// formatting characters, line and paragraph separators.
struct ESCAPED_RANGE {
  // Both ends belong to the range, so a lone code point such as U+061C is written as its own First
  // and Last.
  char32_t First, Last;
};

constexpr ESCAPED_RANGE EscapedRanges[] = {
    {0x0080, 0x009F}, {0x061C, 0x061C}, {0x200E, 0x200F}, {0x2028, 0x202E}, {0x2066, 0x2069},
};

constexpr char Digits[] = "0123456789ABCDEF";

// Writes exactly DigitCount digits, highest first and padded with zeros: 0x1B with two digits
// takes shifts 4 and 0 and gives "1B". Bits above the last digit are dropped, so callers choose a
// count that holds the value.
void AppendHex(std::string &Shown, const char *Prefix, uint32_t Value, int DigitCount) {
  Shown += Prefix;
  for (int Shift = (DigitCount - 1) * 4; Shift >= 0; Shift -= 4)
    Shown += Digits[Value >> Shift & 15];
}

// The length of the valid UTF-8 sequence at Index (0 if there is none) and its code point.
size_t SequenceAt(const std::string &Text, size_t Index, char32_t &Point) {
  const unsigned char Lead = Text[Index];
  size_t Length = 0;
  char32_t Smallest = 0;
  // 0x80 to 0xC1 matches no branch: those bytes are continuations, or leads that could only start
  // an overlong form.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, Smallest = 0x80, Point = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, Smallest = 0x800, Point = Lead & 0x0F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, Smallest = 0x10000, Point = Lead & 0x07;
  } else {
    return 0;
  }
  if (Text.size() - Index < Length) return 0;
  for (size_t Count = 1; Count < Length; Count++) {
    const unsigned char Next = Text[Index + Count];
    if ((Next & 0xC0) != 0x80) return 0;
    Point = Point << 6 | (Next & 0x3F);
  }
  const bool Surrogate = Point >= 0xD800 && Point < 0xE000;
  // The length alone does not prove validity: E0 80 80 decodes to 0, below the 0x800 that three
  // bytes must reach, and F4 90 80 80 gives 0x110000, past the last code point.
  return Point < Smallest || Surrogate || Point > 0x10FFFF ? 0 : Length;
}

bool Escaped(char32_t Point) {
  for (const ESCAPED_RANGE &Range : EscapedRanges) {
    if (Point >= Range.First && Point <= Range.Last) return true;
  }
  return false;
}

}  // namespace

std::string ShownText(const std::string &Text) {
  std::string Shown;
  Shown.reserve(Text.size());
  for (size_t Index = 0; Index < Text.size();) {
    const unsigned char Byte = Text[Index];
    if (Byte < 0x80) {
      if (Byte < 0x20 || Byte == 0x7F) {
        AppendHex(Shown, "\\x", Byte, 2);
      } else {
        Shown += (char)Byte;
      }
      Index++;
      continue;
    }
    char32_t Point = 0;
    const size_t Length = SequenceAt(Text, Index, Point);
    if (Length == 0) {
      // Only this one byte is consumed, so a valid character right after a broken lead is still
      // shown.
      AppendHex(Shown, "\\x", Byte, 2);
      Index++;
    } else {
      if (Escaped(Point)) {
        // Four digits are enough because the highest range in EscapedRanges ends at U+2069.
        AppendHex(Shown, "\\u", Point, 4);
      } else {
        Shown.append(Text, Index, Length);
      }
      Index += Length;
    }
  }
  return Shown;
}
