// SPDX-License-Identifier: MIT
#include "tests/from_text_messaging/parser_cases.h"

#include <cstdio>
#include <sstream>

#include "support/support.h"
#include "tests/common/driver_builds.h"

// Turns the shorthand of the expected nodes into bytes, one token at a time. The value is
// hexadecimal but the repeat count is decimal, so "00*13" gives thirteen zeros.
std::vector<uint8_t> BytesFromHex(const std::string &Hex) {
  std::vector<uint8_t> Bytes;
  std::istringstream Stream(Hex);
  std::string Token;
  while (Stream >> Token) {
    const size_t Star = Token.find('*');
    // Without a star, Star is npos and substr returns the whole token.
    const uint8_t Value = (uint8_t)std::stoul(Token.substr(0, Star), nullptr, 16);
    const size_t Count = Star == std::string::npos ? 1 : std::stoul(Token.substr(Star + 1));
    Bytes.insert(Bytes.end(), Count, Value);
  }
  return Bytes;
}

std::string HexFromBytes(const std::vector<uint8_t> &Bytes) {
  std::string Hex;
  char Digits[4];
  for (uint8_t Byte : Bytes) {
    std::snprintf(Digits, sizeof(Digits), "%02X ", Byte);
    Hex += Digits;
  }
  // Each byte adds a trailing space; the guard is needed because pop_back on an empty string is
  // undefined.
  if (!Hex.empty()) Hex.pop_back();
  return Hex;
}

std::optional<std::vector<uint8_t>> ParserTest::Run(NODE_PARSER Parser, const std::u16string &Text,
                                                    std::u16string *TextAfter) {
  // The parser of the same keyword in the build under test.
  Parser = DriverUnderTest().ParserFor(Parser);
  EXPECT_NE(Parser, nullptr) << "the parser has no row in the keyword table";
  if (Parser == nullptr) return std::nullopt;
  std::vector<char16_t> Writable(Text.begin(), Text.end());
  Writable.push_back(0);
  const uint64_t Before = Firmware.AllocationCount();
  EFI_DEVICE_PATH_PROTOCOL *Node = Parser(Writable.data());
  // Copied before the null check, so the caller also sees what a refusing parser did to its text.
  // The appended terminator is left out.
  if (TextAfter != nullptr) *TextAfter = std::u16string(Writable.begin(), Writable.end() - 1);
  if (Node == nullptr) {
    EXPECT_TRUE(PoolClean(Firmware, Before));
    return std::nullopt;
  }
  // The node must be the one block left by the call, exactly as long as its Length says.
  const auto Blocks = Firmware.LivePoolBlocksSince(Before);
  EXPECT_EQ(Blocks.size(), 1u);
  const UINT16 Length = DevicePathNodeLength(Node);
  if (!Blocks.empty()) {
    EXPECT_EQ(Blocks[0].Address, (void *)Node);
    EXPECT_EQ(Blocks[0].Size, Length);
  }
  const uint8_t *Bytes = (const uint8_t *)Node;
  // The bytes are copied out before the node is freed, so the result outlives it and the pool is
  // empty again for the next run.
  std::vector<uint8_t> Result(Bytes, Bytes + Length);
  FreeBootPool(Node);
  return Result;
}

void ParserTest::ExpectCases(const std::vector<PARSER_CASE> &Cases) {
  for (const PARSER_CASE &Case : Cases) {
    std::string Text;
    for (char16_t Character : Case.Text) Text += (char)Character;
    SCOPED_TRACE(std::string(Case.Keyword) + "(" + Text + ")");
    const auto Node = Run(Case.Parser, Case.Text);
    if (!Case.Expected) {
      // The streamed message is evaluated only when the check fails, that is, when there is a node
      // to dereference.
      EXPECT_FALSE(Node.has_value()) << HexFromBytes(*Node);
      continue;
    }
    // A missing node ends the whole list here, while a wrong byte below lets the remaining cases
    // run.
    ASSERT_TRUE(Node.has_value());
    // Both sides go through HexFromBytes, so the repeats are expanded and a mismatch prints as
    // readable hex.
    EXPECT_EQ(HexFromBytes(*Node), HexFromBytes(BytesFromHex(*Case.Expected)));
  }
}
