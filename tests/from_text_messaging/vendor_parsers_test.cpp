// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using VendorParsers = ParserTest;

// The first three GUID groups are stored low byte first, the remaining eight bytes in text order.
// The data also keeps its text order, two hex digits to a byte, so ABCD makes the length 0x16 = 4
// + 16 + 2. Without data the node ends after the GUID at 0x14.
TEST_F(VendorParsers, GeneralVendorNode) {
  ExpectCases({
      {"VenMsg", ParseVenMsg, u"61984EAE-5D17-458B-9292-7C7D0CBD0903,ABCD",
       "03 0A 16 00 AE 4E 98 61 17 5D 8B 45 92 92 7C 7D 0C BD 09 03 AB CD"},
      {"VenMsg", ParseVenMsg, u"61984EAE-5D17-458B-9292-7C7D0CBD0903",
       "03 0A 14 00 AE 4E 98 61 17 5D 8B 45 92 92 7C 7D 0C BD 09 03"},
  });
}

TEST_F(VendorParsers, FixedGuidNodesIgnoreTheirText) {
  struct FIXED {
    const char *Keyword;
    NODE_PARSER Parser;
    const char *Guid;
  };
  const FIXED Nodes[] = {
      {"VenPcAnsi", ParseVenPcAnsi, "53 47 C1 E0 BE F9 D2 11 9A 0C 00 90 27 3F C1 4D"},
      {"VenVt100", ParseVenVt100, "65 60 A6 DF 19 B4 D3 11 9A 2D 00 90 27 3F C1 4D"},
      {"VenVt100Plus", ParseVenVt100Plus, "0B C7 AE 7B E0 57 76 4C 8E 87 2F 9E 28 08 83 43"},
      {"VenUtf8", ParseVenUtf8, "D6 A0 15 AD EC 8B CF 4A A0 73 D0 1D E7 7E 2D 88"},
      {"DebugPort", ParseDebugPort, "D2 E8 A4 EB 58 38 EC 41 A2 81 26 47 BA 96 60 D0"},
  };
  std::vector<PARSER_CASE> Cases;
  for (const FIXED &Node : Nodes) {
    const std::string Expected = std::string("03 0A 14 00 ") + Node.Guid;
    // Both texts must give the same 20 bytes: the parsers add no data to the node, not even for
    // text such as AABB that would be valid hex.
    Cases.push_back({Node.Keyword, Node.Parser, u"", Expected});
    Cases.push_back({Node.Keyword, Node.Parser, u"AABB,1,2", Expected});
  }
  ExpectCases(Cases);
}

TEST_F(VendorParsers, VendorDataBeyondTheLengthFieldIsRefused) {
  const std::u16string Guid = u"61984EAE-5D17-458B-9292-7C7D0CBD0903,";
  // Two digits make one byte, so this is 65515 bytes of data; with 20 bytes of header and GUID the
  // node is 65535 bytes, the largest 16-bit length. One byte more is refused.
  const auto Node = Run(ParseVenMsg, Guid + std::u16string(2 * 65515, u'B'));
  ASSERT_TRUE(Node.has_value());
  EXPECT_EQ(Node->size(), 65535u);
  EXPECT_FALSE(Run(ParseVenMsg, Guid + std::u16string(2 * 65516, u'B')).has_value());
}
