// SPDX-License-Identifier: MIT
// A device path node held as its bytes, with little-endian field access for the round-trip
// generators and the table of texts that read back differently.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using NODE_IMAGE = std::vector<uint8_t>;

inline uint64_t Field(const NODE_IMAGE &Node, size_t Offset, size_t Width) {
  uint64_t Value = 0;
  for (size_t I = 0; I < Width; I++) Value |= (uint64_t)Node.at(Offset + I) << (8 * I);
  return Value;
}

inline void SetField(NODE_IMAGE &Node, size_t Offset, size_t Width, uint64_t Value) {
  for (size_t I = 0; I < Width; I++) Node.at(Offset + I) = (uint8_t)(Value >> (8 * I));
}

inline uint16_t NodeLength(const NODE_IMAGE &Node) { return (uint16_t)Field(Node, 2, 2); }

// Cuts or extends the node to Length bytes and stores that Length.
inline void Resize(NODE_IMAGE &Node, size_t Length) {
  Node.resize(Length, 0);
  SetField(Node, 2, 2, Length);
}

inline bool HasGuid(const NODE_IMAGE &Node, size_t Offset, const NODE_IMAGE &Guid) {
  return Node.size() >= Offset + 16 &&
         std::equal(Guid.begin(), Guid.end(), Node.begin() + (long)Offset);
}

// "0102 0304" to bytes; blanks are optional.
inline NODE_IMAGE Hex(const std::string &Text) {
  NODE_IMAGE Bytes;
  std::string Digits;
  for (char C : Text)
    if (C != ' ') Digits += C;
  for (size_t I = 0; I + 1 < Digits.size(); I += 2)
    Bytes.push_back((uint8_t)std::stoul(Digits.substr(I, 2), nullptr, 16));
  return Bytes;
}

inline std::string HexText(const NODE_IMAGE &Bytes) {
  static const char Digits[] = "0123456789abcdef";
  std::string Text;
  for (size_t I = 0; I < Bytes.size(); I++) {
    if (I != 0) Text += ' ';
    Text += Digits[Bytes[I] >> 4];
    Text += Digits[Bytes[I] & 15];
  }
  return Text;
}
