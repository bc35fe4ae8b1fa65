// SPDX-License-Identifier: MIT
// Field values drawn from the seeded generator: edge values often, any value otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "sim/support/host_random.h"
#include "tests/round_trip/node_image.h"

// The seed of every generated case: the suite is the same on every run.
constexpr uint32_t ROUND_TRIP_SEED = 20261222;
// Random nodes per rendering row and random texts per keyword.
constexpr int RANDOM_CASES = 64;

class NodeRandom {
 public:
  explicit NodeRandom(HOST_RANDOM &Engine) : Engine(Engine) {}

  uint64_t Below(uint64_t Bound) { return Engine.Below(Bound); }
  bool Chance(int Percent) { return (int)Below(100) < Percent; }

  // A value of Bits bits: 0, all ones, a small value or any value.
  uint64_t Value(int Bits) {
    const uint64_t Mask = Bits == 64 ? ~0ull : (1ull << Bits) - 1;
    switch (Below(8)) {
      case 0:
        return 0;
      case 1:
        return Mask;
      case 2:
        return Below(16) & Mask;
      default:
        return Engine.Next() & Mask;
    }
  }
  uint8_t U8() { return (uint8_t)Value(8); }
  uint16_t U16() { return (uint16_t)Value(16); }
  uint32_t U32() { return (uint32_t)Value(32); }
  uint64_t U64() { return Value(64); }

  NODE_IMAGE Bytes(size_t Count) {
    NODE_IMAGE Out(Count);
    for (uint8_t &Byte : Out) Byte = (uint8_t)Below(256);
    return Out;
  }

  // 8-bit text of up to MaxLength characters, none of them NUL, comma or parenthesis.
  std::string Narrow(size_t MaxLength) { return NarrowOfLength(Below(MaxLength + 1)); }

  std::string NarrowOfLength(size_t Length) {
    std::string Text;
    while (Text.size() < Length) {
      const char C = (char)(Chance(90) ? 0x20 + Below(0x5F) : 0x80 + Below(0x80));
      if (C != ',' && C != '(' && C != ')') Text += C;
    }
    return Text;
  }

  // UTF-16 text of up to MaxLength characters, none of them NUL, a surrogate, a comma, a
  // parenthesis or one of Excluded.
  std::u16string Wide(size_t MaxLength, const std::u16string &Excluded = u"") {
    return WideOfLength(Below(MaxLength + 1), Excluded);
  }

  std::u16string WideOfLength(size_t Length, const std::u16string &Excluded = u"") {
    std::u16string Text;
    while (Text.size() < Length) {
      const char16_t C = (char16_t)(Chance(80) ? 0x20 + Below(0x5F) : 0xA0 + Below(0xD800 - 0xA0));
      if (C != u',' && C != u'(' && C != u')' && Excluded.find(C) == std::u16string::npos)
        Text += C;
    }
    return Text;
  }

 private:
  HOST_RANDOM &Engine;
};
