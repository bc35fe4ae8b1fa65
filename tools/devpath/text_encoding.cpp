// SPDX-License-Identifier: MIT
#include "tools/devpath/text_encoding.h"

namespace {

// Converts text between UTF-8 and UTF-16, strictly in one direction and leniently in the other.
// DecodeUtf8 picks a row of Leads by the lead byte, gathers the continuation bytes into one code
// point, checks it and appends one or two UTF-16 units; the first bad sequence ends the call with
// its byte offset in Error. Utf16ToUtf8 has no failure result: it joins surrogate pairs and puts
// U+FFFD in place of a lone surrogate.
struct UTF8_LEAD {
  unsigned char First, Last;  // lead bytes of this length
  unsigned Extra;             // continuation bytes that follow
  char32_t Smallest;          // the least code point this length may carry
};

constexpr UTF8_LEAD Leads[] = {
    {0xC2, 0xDF, 1, 0x80},
    {0xE0, 0xEF, 2, 0x800},
    {0xF0, 0xF4, 3, 0x10000},
};

}  // namespace

std::optional<std::u16string> DecodeUtf8(const std::string &Text, std::string *Error) {
  std::u16string Result;
  auto Refuse = [&](size_t Offset, const char *What) {
    *Error = "invalid UTF-8 at byte " + std::to_string(Offset) + ": " + What;
    return std::nullopt;
  };
  for (size_t Index = 0; Index < Text.size();) {
    const unsigned char Lead = (unsigned char)Text[Index];
    if (Lead < 0x80) {
      Result += (char16_t)Lead;
      Index++;
      continue;
    }
    const UTF8_LEAD *Form = nullptr;
    for (const UTF8_LEAD &Candidate : Leads) {
      if (Lead >= Candidate.First && Lead <= Candidate.Last) Form = &Candidate;
    }
    if (Form == nullptr) {
      return Lead < 0xC0   ? Refuse(Index, "a continuation byte without a lead byte")
             : Lead < 0xC2 ? Refuse(Index, "an over-long encoding")
                           : Refuse(Index, "not a lead byte of UTF-8");
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    char32_t Point = Lead & (0x3F >> Form->Extra);
    for (unsigned Count = 1; Count <= Form->Extra; Count++) {
      if (Index + Count >= Text.size() || ((unsigned char)Text[Index + Count] & 0xC0) != 0x80) {
        return Refuse(Index, "a sequence cut short");
      }
      Point = Point << 6 | ((unsigned char)Text[Index + Count] & 0x3F);
    }
    // The lead ranges let through E0 80 80, which decodes to 0, and F4 90 80 80, which decodes to
    // 0x110000. Only the finished value shows this, so these tests follow the loop.
    if (Point < Form->Smallest) return Refuse(Index, "an over-long encoding");
    if (Point >= 0xD800 && Point < 0xE000) return Refuse(Index, "an encoded surrogate");
    if (Point > 0x10FFFF) return Refuse(Index, "a code point above U+10FFFF");
    Index += 1 + Form->Extra;
    if (Point >= 0x10000) {
      // 0x1F600 less 0x10000 is 0xF600: its upper ten bits give 0xD83D, its lower ten 0xDE00.
      Point -= 0x10000;
      Result += (char16_t)(0xD800 + (Point >> 10));
      Result += (char16_t)(0xDC00 + (Point & 0x3FF));
    } else {
      Result += (char16_t)Point;
    }
  }
  return Result;
}

std::string Utf16ToUtf8(const std::u16string &Text) {
  std::string Result;
  for (size_t Index = 0; Index < Text.size(); Index++) {
    char32_t Point = Text[Index];
    if (Point >= 0xD800 && Point < 0xDC00 && Index + 1 < Text.size() && Text[Index + 1] >= 0xDC00 &&
        Text[Index + 1] < 0xE000) {
      // ++Index consumes the low half here, so that the loop does not meet it again as a lone
      // surrogate.
      Point = 0x10000 + ((Point - 0xD800) << 10) + (Text[++Index] - 0xDC00);
    } else if (Point >= 0xD800 && Point < 0xE000) {
      Point = 0xFFFD;  // a lone surrogate
    }
    if (Point < 0x80) {
      Result += (char)Point;
    } else if (Point < 0x800) {
      Result += (char)(0xC0 | Point >> 6);
      Result += (char)(0x80 | (Point & 0x3F));
    } else if (Point < 0x10000) {
      Result += (char)(0xE0 | Point >> 12);
      Result += (char)(0x80 | (Point >> 6 & 0x3F));
      Result += (char)(0x80 | (Point & 0x3F));
    } else {
      Result += (char)(0xF0 | Point >> 18);
      Result += (char)(0x80 | (Point >> 12 & 0x3F));
      Result += (char)(0x80 | (Point >> 6 & 0x3F));
      Result += (char)(0x80 | (Point & 0x3F));
    }
  }
  return Result;
}

std::string Utf16ToUtf8(const char16_t *Text) {
  return Text == nullptr ? std::string() : Utf16ToUtf8(std::u16string(Text));
}
