// SPDX-License-Identifier: MIT
#include "tools/devpath/hex_input.h"

#include <cctype>

namespace {
// -1 marks a character that is no digit, so callers must test for it before using the result as a
// nibble.
int DigitValue(char Character) {
  if (Character >= '0' && Character <= '9') return Character - '0';
  if (Character >= 'a' && Character <= 'f') return Character - 'a' + 10;
  if (Character >= 'A' && Character <= 'F') return Character - 'A' + 10;
  return -1;
}

// Blanks, line breaks, commas, and the " / " between nodes of an efibootmgr dp: line.
bool IsSeparator(char Character) {
  return Character == ' ' || Character == '\t' || Character == '\n' || Character == '\r' ||
         Character == ',' || Character == '/';
}

// Where the digits start: past leading blanks and an efibootmgr "dp:" label.
size_t DigitsStart(const std::string &Text) {
  const size_t First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string::npos) return Text.size();
  // compare stops at the end of the text, so an input shorter than the label simply does not
  // match.
  return Text.compare(First, 3, "dp:") == 0 ? First + 3 : First;
}
}  // namespace

std::optional<std::vector<uint8_t>> ParseHexBytes(const std::string &Text, std::string *Error) {
  std::vector<uint8_t> Bytes;
  int Pending = -1;  // high nibble waiting for its partner
  size_t PendingPosition = 0;
  bool AtGroupStart = true;
  // Separators do not touch Pending, so a byte may be split across them: "1 2" gives 0x12.
  for (size_t Index = DigitsStart(Text); Index < Text.size(); Index++) {
    const char Character = Text[Index];
    if (IsSeparator(Character)) {
      AtGroupStart = true;
      continue;
    }
    // A prefix counts only at the start of a group: "0x12,0x34" gives 12 34, while the x in
    // "120x34" is refused as no digit.
    if (AtGroupStart && Character == '0' && Index + 1 < Text.size() &&
        (Text[Index + 1] == 'x' || Text[Index + 1] == 'X')) {
      Index++;
      AtGroupStart = false;
      continue;
    }
    AtGroupStart = false;
    const int Value = DigitValue(Character);
    if (Value < 0) {
      // isprint is defined only for unsigned char values and EOF, so a negative char must be
      // converted first.
      const unsigned char Shown = (unsigned char)Character;
      *Error = "not a hexadecimal digit: ";
      *Error += std::isprint(Shown) ? std::string("'") + Character + "'"
                                    : "byte 0x" + FormatHexBytes(&Shown, 1);
      *Error += " at character " + std::to_string(Index + 1);
      return std::nullopt;
    }
    if (Pending < 0) {
      Pending = Value;
      PendingPosition = Index;
    } else {
      Bytes.push_back((uint8_t)(Pending << 4 | Value));
      Pending = -1;
    }
  }
  // "abc" gives AB and leaves c waiting, so the message names character 3, counted from 1.
  if (Pending >= 0) {
    *Error = "odd number of hexadecimal digits: the digit at character " +
             std::to_string(PendingPosition + 1) + " has no partner";
    return std::nullopt;
  }
  return Bytes;
}

std::string FormatHexBytes(const uint8_t *Bytes, size_t Length) {
  static const char Digits[] = "0123456789abcdef";
  std::string Text;
  for (size_t Index = 0; Index < Length; Index++) {
    // The blank goes before each pair but the first, so the text has none at its end, and no bytes
    // give an empty text.
    if (Index != 0) Text += ' ';
    Text += Digits[Bytes[Index] >> 4];
    Text += Digits[Bytes[Index] & 0xF];
  }
  return Text;
}
