#include "tools/devpath/text_encoding.h"

std::u16string Utf8ToUtf16(const std::string &Text) {
  std::u16string Result;
  for (size_t Index = 0; Index < Text.size();) {
    const unsigned char Lead = (unsigned char)Text[Index];
    unsigned Extra = Lead < 0x80 ? 0 : Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : 0;
    char32_t Point = Extra == 0 ? Lead : Lead & (0x3F >> Extra);
    if (Lead >= 0x80 && Extra == 0) Point = 0xFFFD;  // a stray continuation byte
    size_t Next = Index + 1;
    for (unsigned Count = 0; Count < Extra; Count++, Next++) {
      if (Next >= Text.size() || ((unsigned char)Text[Next] & 0xC0) != 0x80) {
        Point = 0xFFFD;
        break;
      }
      Point = Point << 6 | ((unsigned char)Text[Next] & 0x3F);
    }
    Index = Next;
    if (Point >= 0x10000 && Point <= 0x10FFFF) {
      Point -= 0x10000;
      Result += (char16_t)(0xD800 + (Point >> 10));
      Result += (char16_t)(0xDC00 + (Point & 0x3FF));
    } else {
      Result += Point > 0x10FFFF ? u'\uFFFD' : (char16_t)Point;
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
