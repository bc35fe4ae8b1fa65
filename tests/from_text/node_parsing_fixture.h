// SPDX-License-Identifier: MIT
// Runs keyword parsers through NodeParsingTable on the simulated firmware, checking the pool.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "devicepath/from_text/node_parsing_table.h"
#include "support/support.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/driver_builds.h"
#include "tests/common/driver_environment.h"

// The sample GUID 61984EAE-5D17-458B-9292-7C7D0CBD0903 in text and in its stored layout.
#define SAMPLE_GUID_TEXT u"61984EAE-5D17-458B-9292-7C7D0CBD0903"
#define SAMPLE_GUID_BYTES "AE4E9861 175D 8B45 9292 7C7D0CBD0903"

// One parser case: the node bytes expected, or "null" when the parser must give no node.
struct PARSE_CASE {
  const char16_t *Keyword;
  const char16_t *Parameters;
  const char *Expected;
};

inline std::ostream &operator<<(std::ostream &Stream, const PARSE_CASE &Case) {
  std::u16string Keyword(Case.Keyword), Parameters(Case.Parameters);
  return Stream << std::string(Keyword.begin(), Keyword.end()) << "("
                << std::string(Parameters.begin(), Parameters.end()) << ")";
}

inline NODE_PARSER FindTableParser(const char16_t *Keyword) {
  for (const NODE_PARSING_ENTRY *Row = DriverUnderTest().Symbols().NodeParsingTable;
       Row->Keyword != nullptr; Row++) {
    if (std::u16string(Row->Keyword) == Keyword) return Row->Parser;
  }
  return nullptr;
}

class NodeParsing : public DriverEnvironment {
 protected:
  NodeParsing() { CaptureFirmwareTables(); }
  void TearDown() override { EXPECT_TRUE(PoolClean(Firmware)); }

  // The node the keyword's parser builds from a writable copy of Parameters, or nullopt.
  std::optional<std::vector<UINT8>> Parse(const char16_t *Keyword,
                                          const std::u16string &Parameters) {
    NODE_PARSER Parser = FindTableParser(Keyword);
    EXPECT_NE(Parser, nullptr);
    if (Parser == nullptr) return std::nullopt;
    std::vector<CHAR16> Text(Parameters.begin(), Parameters.end());
    Text.push_back(0);
    EFI_DEVICE_PATH_PROTOCOL *Node = Parser(Text.data());
    if (Node == nullptr) return std::nullopt;
    std::vector<UINT8> Bytes = NodeBytes(Node);
    FreeBootPool(Node);
    return Bytes;
  }

  void ExpectCase(const PARSE_CASE &Case) {
    const std::optional<std::vector<UINT8>> Node = Parse(Case.Keyword, Case.Parameters);
    if (std::string(Case.Expected) == "null") {
      EXPECT_FALSE(Node.has_value());
    } else {
      ASSERT_TRUE(Node.has_value());
      EXPECT_EQ(*Node, HexBytes(Case.Expected));
    }
  }
};
