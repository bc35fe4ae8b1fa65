// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using StorageParsers = ParserTest;

// Header and SAS device GUID of every "SAS" node.
#define SAS_HEAD "03 0A 2C 00 B4 DD 87 D4 8B 00 D9 11 AF DC 00 10 83 FF CA 4D "

// The low four bits of the topology word are 2 with a drive bay and 1 without; SATA adds 0x10,
// External 0x20 and Expanded 0x40, and the next byte is the bay less one. SATA, External,
// Expanded, bay 3 gives 0x72, then 02. The node does not follow the text order: the last number
// goes into the four bytes before the address, the third into the final two.
TEST_F(StorageParsers, SasTopologyWord) {
  ExpectCases({
      {"SAS", ParseSAS, u"0x10,0,0,SATA,External,Expanded,3,0",
       SAS_HEAD "00*4 10 00*7 00*8 72 02 00 00"},
      {"SAS", ParseSAS, u"0x10,0,0,SATA,External,Expanded,0,0",
       SAS_HEAD "00*4 10 00*7 00*8 71 00 00 00"},
      {"SAS", ParseSAS, u"0x10,0,0,NoTopology,External,Expanded,3,0",
       SAS_HEAD "00*4 10 00*7 00*8 00 00 00 00"},
      {"SAS", ParseSAS, u"0x10,0,0,0x12,External,Expanded,3,7",
       SAS_HEAD "07 00 00 00 10 00*7 00*8 12 00 00 00"},
      {"SAS", ParseSAS, u"0,0,0,SAS,Internal,Direct,1,0", SAS_HEAD "00*4 00*8 00*8 02 00 00 00"},
      // Lower-case words are numbers: "sata" converts to 0 and p5 to p7 are not used.
      {"SAS", ParseSAS, u"0x1122,0x33,0x44,sata,External,Expanded,3,0",
       SAS_HEAD "00*4 22 11 00*6 33 00*7 00 00 44 00"},
      // Numeric location and connection keep one and two bits; drive bay 0x102 keeps 8 bits.
      {"SAS", ParseSAS, u"0,0,0,SAS,3,6,0x102,0", SAS_HEAD "00*4 00*8 00*8 A2 01 00 00"},
      {"SAS", ParseSAS, u"", SAS_HEAD "00*4 00*8 00*8 00 00 00 00"},
  });
}

// Only the two 64-bit numbers are stored high byte first; the third stays low byte first, so 0x5
// gives 05 00. The eighth item, 9, has no place in this node and is ignored.
TEST_F(StorageParsers, SasExStoresItsNumbersByteReversed) {
  ExpectCases({
      {"SasEx", ParseSasEx, u"0x0102,0,0,NoTopology,0,0,0", "03 16 18 00 00*6 01 02 00*8 00*4"},
      {"SasEx", ParseSasEx, u"0x0102,0x0304,0x5,SAS,External,Direct,2,9",
       "03 16 18 00 00*6 01 02 00*6 03 04 22 01 05 00"},
  });
}

// Groups fill the eight bytes from the last one backwards, and an empty group takes its place as
// 0: -FF puts FF in the last byte but one. 7g reads as 07, and a ninth group is dropped.
TEST_F(StorageParsers, NvmeEuiGroups) {
  ExpectCases({
      {"NVMe", ParseNVMe, u"1,00-11-22-33-44-55-66-77",
       "03 17 10 00 01 00 00 00 77 66 55 44 33 22 11 00"},
      {"NVMe", ParseNVMe, u"1,aA-Bb-cC-Dd-eE-fF-09-90",
       "03 17 10 00 01 00 00 00 90 09 FF EE DD CC BB AA"},
      {"NVMe", ParseNVMe, u"1,00-11-22-33-44-55-66-7g",
       "03 17 10 00 01 00 00 00 07 66 55 44 33 22 11 00"},
      {"NVMe", ParseNVMe, u"1,00-11-22-33-44-55-66-77-",
       "03 17 10 00 01 00 00 00 77 66 55 44 33 22 11 00"},
      {"NVMe", ParseNVMe, u"1,AA-BB", "03 17 10 00 01 00 00 00 00*6 BB AA"},
      {"NVMe", ParseNVMe, u"2,1-2-3-4-5-6-7-8-9",
       "03 17 10 00 02 00 00 00 08 07 06 05 04 03 02 01"},
      {"NVMe", ParseNVMe, u"0x10,-FF", "03 17 10 00 10 00 00 00 00*6 FF 00"},
      {"NVMe", ParseNVMe, u"", "03 17 10 00 00*12"},
  });
}

// One-byte fields keep the low byte, so 0x100 becomes 00 and 0x102 becomes 02.
TEST_F(StorageParsers, OneAndTwoByteNodes) {
  ExpectCases({
      {"UFS", ParseUFS, u"1,2", "03 19 06 00 01 02"},
      {"UFS", ParseUFS, u"0x100", "03 19 06 00 00 00"},
      {"SD", ParseSD, u"3", "03 1A 05 00 03"},
      {"eMMC", ParseeMMC, u"0x102", "03 1D 05 00 02"},
  });
}
