// SPDX-License-Identifier: MIT
// Runs messaging keyword parsers on the simulated firmware and compares their nodes byte for
// byte, with the pool checked for leaks after every case.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devicepath/from_text/node_parsing_table.h"
#include "tests/common/driver_environment.h"

// One parser run: keyword (for messages), parser, parameter text, expected node or null.
// Expected is written as hex bytes separated by spaces; "00*N" stands for N zero bytes.
struct PARSER_CASE {
  const char *Keyword;
  NODE_PARSER Parser;
  std::u16string Text;
  std::optional<std::string> Expected;
};

std::vector<uint8_t> BytesFromHex(const std::string &Hex);
std::string HexFromBytes(const std::vector<uint8_t> &Bytes);

class ParserTest : public DriverEnvironment {
 protected:
  ParserTest() { CaptureFirmwareTables(); }
  void TearDown() override { EXPECT_TRUE(PoolClean(Firmware)); }

  // The node the parser builds from a writable copy of Text, or nullopt for null; the text as
  // the parser left it goes to TextAfter when given.
  std::optional<std::vector<uint8_t>> Run(NODE_PARSER Parser, const std::u16string &Text,
                                          std::u16string *TextAfter = nullptr);
  void ExpectCases(const std::vector<PARSER_CASE> &Cases);
};
