// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using UsbParsers = ParserTest;

// An empty or absent item becomes all ones, FFFF in the two-byte IDs and FF in the one-byte
// fields, while a written 0 stays 0. Bytes fixed by the keyword are not affected: UsbHID keeps
// class 03 and UsbIrdaBridge keeps FE 02 even with no text.
TEST_F(UsbParsers, EmptyParametersAreWildcards) {
  ExpectCases({
      {"UsbHID", ParseUsbHID, u"0x046D,,1,2", "03 0F 0B 00 6D 04 FF FF 03 01 02"},
      {"UsbHID", ParseUsbHID, u"", "03 0F 0B 00 FF FF FF FF 03 FF FF"},
      {"UsbClass", ParseUsbClass, u"1,2,3,4,5", "03 0F 0B 00 01 00 02 00 03 04 05"},
      {"UsbClass", ParseUsbClass, u"", "03 0F 0B 00 FF FF FF FF FF FF FF"},
      {"UsbClass", ParseUsbClass, u"0,0,0,0,0", "03 0F 0B 00 00 00 00 00 00 00 00"},
      {"UsbAudio", ParseUsbAudio, u"1,2,0,0", "03 0F 0B 00 01 00 02 00 01 00 00"},
      {"UsbDeviceFirmwareUpdate", ParseUsbDeviceFirmwareUpdate, u"1,2,5",
       "03 0F 0B 00 01 00 02 00 FE 01 05"},
      {"UsbIrdaBridge", ParseUsbIrdaBridge, u",,", "03 0F 0B 00 FF FF FF FF FE 02 FF"},
  });
}

// The fifth item shows up for UsbClass alone, which reads its class from the text too and so takes
// 3, 4 and 5 as class, subclass and protocol.
TEST_F(UsbParsers, ClassPresets) {
  // Every class keyword given the same text: those with a text subclass read 3 as the subclass
  // and 4 as the protocol, the three with a fixed subclass read 3 as the protocol.
  struct PRESET_ROW {
    const char *Keyword;
    NODE_PARSER Parser;
    // The last three bytes of the node, the only ones that differ between the rows.
    const char *ClassSubClassProtocol;
  };
  const PRESET_ROW Rows[] = {
      {"UsbAudio", ParseUsbAudio, "01 03 04"},
      {"UsbCDCControl", ParseUsbCDCControl, "02 03 04"},
      {"UsbHID", ParseUsbHID, "03 03 04"},
      {"UsbImage", ParseUsbImage, "06 03 04"},
      {"UsbPrinter", ParseUsbPrinter, "07 03 04"},
      {"UsbMassStorage", ParseUsbMassStorage, "08 03 04"},
      {"UsbHub", ParseUsbHub, "09 03 04"},
      {"UsbCDCData", ParseUsbCDCData, "0A 03 04"},
      {"UsbSmartCard", ParseUsbSmartCard, "0B 03 04"},
      {"UsbVideo", ParseUsbVideo, "0E 03 04"},
      {"UsbDiagnostic", ParseUsbDiagnostic, "DC 03 04"},
      {"UsbWireless", ParseUsbWireless, "E0 03 04"},
      {"UsbDeviceFirmwareUpdate", ParseUsbDeviceFirmwareUpdate, "FE 01 03"},
      {"UsbIrdaBridge", ParseUsbIrdaBridge, "FE 02 03"},
      {"UsbTestAndMeasurement", ParseUsbTestAndMeasurement, "FE 03 03"},
      {"UsbClass", ParseUsbClass, "03 04 05"},
  };
  std::vector<PARSER_CASE> Cases;
  for (const PRESET_ROW &Row : Rows) {
    // The IDs are stored low byte first, 0x1234 as 34 12, and length 0x0B is 4 + 2 + 2 + 3.
    Cases.push_back({Row.Keyword, Row.Parser, u"0x1234,0x5678,3,4,5",
                     std::string("03 0F 0B 00 34 12 78 56 ") + Row.ClassSubClassProtocol});
  }
  ExpectCases(Cases);
}

// The third number comes first in the node, ahead of the other two. Quotes are removed only as a
// pair around the serial number, so a lone quote or an unclosed one is kept as a character. No
// terminator is stored: AB gives 10 + 2 * 2 = 0x0E bytes, and an empty serial number leaves 0x0A.
// Characters keep all 16 bits, so 0x141 is stored as 41 01.
TEST_F(UsbParsers, WwidSerialNumber) {
  ExpectCases({
      {"UsbWwid", ParseUsbWwid, u"1,2,3,AB", "03 10 0E 00 03 00 01 00 02 00 41 00 42 00"},
      {"UsbWwid", ParseUsbWwid, u"1,2,3,\"AB\"", "03 10 0E 00 03 00 01 00 02 00 41 00 42 00"},
      {"UsbWwid", ParseUsbWwid, u"1,2,3,\"", "03 10 0C 00 03 00 01 00 02 00 22 00"},
      {"UsbWwid", ParseUsbWwid, u"1,2,3,\"\"", "03 10 0A 00 03 00 01 00 02 00"},
      {"UsbWwid", ParseUsbWwid, u"1,2,3,\"AB", "03 10 10 00 03 00 01 00 02 00 22 00 41 00 42 00"},
      {"UsbWwid", ParseUsbWwid, u"1,2,3", "03 10 0A 00 03 00 01 00 02 00"},
      {"UsbWwid", ParseUsbWwid, u"1,2,3,\x0141", "03 10 0C 00 03 00 01 00 02 00 41 01"},
  });
}

TEST_F(UsbParsers, WwidSerialBeyondTheLengthFieldIsRefused) {
  // 10 + 2 * 32762 is the longest node the Length field can count.
  const std::u16string Head = u"1,2,3,";
  const std::u16string Longest(32762, u'S');
  const auto Node = Run(ParseUsbWwid, Head + Longest);
  ASSERT_TRUE(Node.has_value());
  EXPECT_EQ(Node->size(), 65534u);
  // The low byte of the last character, at 10 + 2 * 32761.
  EXPECT_EQ((*Node)[65532], 'S');
  // The pair of quotes does not count towards the limit: 32764 characters of text still give the
  // same node.
  const auto Quoted = Run(ParseUsbWwid, Head + u"\"" + Longest + u"\"");
  ASSERT_TRUE(Quoted.has_value());
  EXPECT_EQ(*Quoted, *Node);
  // One more character needs 65536 bytes, which a 16-bit length would wrap to 0, so the parser
  // gives no node at all instead of a shortened one.
  EXPECT_FALSE(Run(ParseUsbWwid, Head + Longest + u"S").has_value());
  EXPECT_FALSE(Run(ParseUsbWwid, Head + u"\"" + Longest + u"S\"").has_value());
}
