// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using BusParsers = ParserTest;

// Besides plain values, the cases pin down the odd inputs: numbers wider than their field lose the
// high part, and words that do not match exactly fall back to a default. For Ata, 0x10000 is
// stored as 00 00, and "slave" in lower case gives 00 where "Slave" gives 01.
TEST_F(BusParsers, FillTheirFieldsFromText) {
  // Some neighbouring rows differ on purpose. Fibre stores 0x0102 low byte first and FibreEx high
  // byte first; I1394 reads "10" as hexadecimal, just like "0x10"; an empty second Sata parameter
  // gives FF FF, but a written 0 gives 00 00.
  ExpectCases({
      {"Msg", ParseMsg, u"1,0102", "03 01 06 00 01 02"},
      {"Msg", ParseMsg, u"0x105", "03 05 04 00"},
      {"Ata", ParseAta, u"Secondary,Slave,3", "03 01 08 00 01 01 03 00"},
      {"Ata", ParseAta, u"1,0,0x10", "03 01 08 00 01 00 10 00"},
      {"Ata", ParseAta, u"primary,Master,0", "03 01 08 00 00 00 00 00"},
      {"Ata", ParseAta, u"Primary,slave,0", "03 01 08 00 00 00 00 00"},
      {"Ata", ParseAta, u"Primary,Master,0x10000", "03 01 08 00 00 00 00 00"},
      {"Ata", ParseAta, u"Primary ,Slave,0x1234", "03 01 08 00 00 01 34 12"},
      {"Scsi", ParseScsi, u"5", "03 02 08 00 05 00 00 00"},
      {"Scsi", ParseScsi, u"0x1234,0x10002", "03 02 08 00 34 12 02 00"},
      {"Fibre", ParseFibre, u"0x0102,0", "03 03 18 00 00*4 02 01 00*6 00*8"},
      {"FibreEx", ParseFibreEx, u"0x0102,0", "03 15 18 00 00*4 00*6 01 02 00*8"},
      {"FibreEx", ParseFibreEx, u"0x1122334455667788,10",
       "03 15 18 00 00*4 11 22 33 44 55 66 77 88 00*7 0A"},
      {"I1394", ParseI1394, u"10", "03 04 10 00 00*4 10 00*7"},
      {"I1394", ParseI1394, u"0x10", "03 04 10 00 00*4 10 00*7"},
      {"I1394", ParseI1394, u"A1B2C3D4E5F60718", "03 04 10 00 00*4 18 07 F6 E5 D4 C3 B2 A1"},
      {"USB", ParseUSB, u"3,1", "03 05 06 00 03 01"},
      {"USB", ParseUSB, u"0x101", "03 05 06 00 01 00"},
      {"I2O", ParseI2O, u"0x12345678", "03 06 08 00 78 56 34 12"},
      {"Infiniband", ParseInfiniband, u"1,61984EAE-5D17-458B-9292-7C7D0CBD0903,2,0x3,4",
       "03 09 30 00 01 00 00 00 AE 4E 98 61 17 5D 8B 45 92 92 7C 7D 0C BD 09 03 "
       "02 00*7 03 00*7 04 00*7"},
      {"Infiniband", ParseInfiniband, u"1,{61984EAE-5D17-458B-9292-7C7D0CBD0903},2,3,4",
       "03 09 30 00 01 00 00 00 00*16 02 00*7 03 00*7 04 00*7"},
      {"Unit", ParseUnit, u"0x101", "03 11 05 00 01"},
      {"Sata", ParseSata, u"1,,0", "03 12 0A 00 01 00 FF FF 00 00"},
      {"Sata", ParseSata, u"1,0,0", "03 12 0A 00 01 00 00 00 00 00"},
      {"Sata", ParseSata, u"", "03 12 0A 00 00 00 FF FF 00 00"},
      {"Sata", ParseSata, u"2,3,0x10004", "03 12 0A 00 02 00 03 00 04 00"},
  });
}

TEST_F(BusParsers, GenericNodeBeyondTheLengthFieldIsRefused) {
  // 65531 data bytes is the most a 16-bit Length can count after the header.
  const std::u16string Fits = u"1," + std::u16string(2 * 65531, u'A');
  // Two digits make one byte, so 131062 letters become 65531 bytes of AA.
  const auto Node = Run(ParseMsg, Fits);
  ASSERT_TRUE(Node.has_value());
  // Run takes the size from the node's own Length, so this shows the field at its maximum: 4 +
  // 65531 = 65535.
  EXPECT_EQ(Node->size(), 65535u);
  EXPECT_EQ((*Node)[65534], 0xAA);
  // One byte more makes 65536, which would wrap to 0 in 16 bits. The parser must give no node
  // instead of one with a false Length.
  EXPECT_FALSE(Run(ParseMsg, u"1," + std::u16string(2 * 65532, u'A')).has_value());
}
