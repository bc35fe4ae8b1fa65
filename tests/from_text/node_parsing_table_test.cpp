// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>

#include "devicepath/from_text/node_parsing_table.h"

namespace {

// The published keywords, in the order the table must keep them at its start.
constexpr size_t PUBLISHED_ROWS = 86;
// The array bound ties the list to PUBLISHED_ROWS: an 87th literal would not compile, while a
// shorter list would leave null pointers at its end, which the comparison below cannot turn into
// strings. The position of a literal is the row number it is compared with, so "Path" is row 0 and
// "Sata" row 85. Moving or inserting a keyword here changes the order demanded of the table.
const char16_t *const StoredOrder[PUBLISHED_ROWS] = {u"Path",
                                                     u"HardwarePath",
                                                     u"Pci",
                                                     u"PcCard",
                                                     u"MemoryMapped",
                                                     u"VenHw",
                                                     u"Ctrl",
                                                     u"BMC",
                                                     u"AcpiPath",
                                                     u"Acpi",
                                                     u"PciRoot",
                                                     u"PcieRoot",
                                                     u"Floppy",
                                                     u"Keyboard",
                                                     u"Serial",
                                                     u"ParallelPort",
                                                     u"AcpiEx",
                                                     u"AcpiExp",
                                                     u"AcpiAdr",
                                                     u"Msg",
                                                     u"Ata",
                                                     u"Scsi",
                                                     u"Fibre",
                                                     u"FibreEx",
                                                     u"I1394",
                                                     u"USB",
                                                     u"I2O",
                                                     u"Infiniband",
                                                     u"VenMsg",
                                                     u"VenPcAnsi",
                                                     u"VenVt100",
                                                     u"VenVt100Plus",
                                                     u"VenUtf8",
                                                     u"UartFlowCtrl",
                                                     u"SAS",
                                                     u"SasEx",
                                                     u"NVMe",
                                                     u"UFS",
                                                     u"SD",
                                                     u"eMMC",
                                                     u"DebugPort",
                                                     u"MAC",
                                                     u"IPv4",
                                                     u"IPv6",
                                                     u"Uart",
                                                     u"UsbClass",
                                                     u"UsbAudio",
                                                     u"UsbCDCControl",
                                                     u"UsbHID",
                                                     u"UsbImage",
                                                     u"UsbPrinter",
                                                     u"UsbMassStorage",
                                                     u"UsbHub",
                                                     u"UsbCDCData",
                                                     u"UsbSmartCard",
                                                     u"UsbVideo",
                                                     u"UsbDiagnostic",
                                                     u"UsbWireless",
                                                     u"UsbDeviceFirmwareUpdate",
                                                     u"UsbIrdaBridge",
                                                     u"UsbTestAndMeasurement",
                                                     u"UsbWwid",
                                                     u"Unit",
                                                     u"iSCSI",
                                                     u"Vlan",
                                                     u"Dns",
                                                     u"Uri",
                                                     u"Bluetooth",
                                                     u"Wi-Fi",
                                                     u"BluetoothLE",
                                                     u"MediaPath",
                                                     u"HD",
                                                     u"CDROM",
                                                     u"VenMedia",
                                                     u"Media",
                                                     u"Fv",
                                                     u"FvFile",
                                                     u"Offset",
                                                     u"RamDisk",
                                                     u"VirtualDisk",
                                                     u"VirtualCD",
                                                     u"PersistentVirtualDisk",
                                                     u"PersistentVirtualCD",
                                                     u"BbsPath",
                                                     u"BBS",
                                                     u"Sata"};

// Walks the table by its declared row count instead of by its null row, so that a stray null in
// the middle and a missing null at the end show up as separate failures.
TEST(NodeParsingTable, KeywordsInStoredOrderThenTheNullRow) {
  // The loop visits only the rows the table has, so a table cut to 80 rows would match StoredOrder
  // as far as it went. This check is what makes the missing six fail.
  ASSERT_GE(NODE_PARSING_ROW_COUNT, PUBLISHED_ROWS);
  for (size_t Index = 0; Index < NODE_PARSING_ROW_COUNT; Index++) {
    // This has to be an ASSERT: a null keyword would otherwise be passed to the std::u16string
    // constructor on the next comparison.
    ASSERT_NE(NodeParsingTable[Index].Keyword, nullptr) << "row " << Index;
    // Rows from 86 on are checked only for a keyword that is not null. A new keyword can thus be
    // added after "Sata" without touching StoredOrder, but not between published ones.
    if (Index < PUBLISHED_ROWS)
      EXPECT_EQ(std::u16string(NodeParsingTable[Index].Keyword), StoredOrder[Index])
          << "row " << Index;
  }
  // The index equals the row count on purpose: the table holds one entry more than it has
  // keywords. FindTableParser in the fixture walks until it meets this null Keyword, so without
  // the row a search for an unknown keyword would run off the end.
  EXPECT_EQ(NodeParsingTable[NODE_PARSING_ROW_COUNT].Keyword, nullptr);
  EXPECT_EQ(NodeParsingTable[NODE_PARSING_ROW_COUNT].Parser, nullptr);
}

// The rows are the keywords of the kinds' list in its order, and the lookup finds each row's
// parser in both its forms.
TEST(NodeParsingTable, RowsAreTheKeywordsOfTheKindsList) {
  // Both arrays are read with the same Index below, so their sizes must agree before the loop
  // starts. std::size gives size_t, hence the cast on the other side.
  ASSERT_EQ((size_t)NODE_PARSING_ROW_COUNT, std::size(NodeKeywordDescriptions));
  for (size_t Index = 0; Index < NODE_PARSING_ROW_COUNT; Index++) {
    // The copy supplies both things the lookups take: a pointer to the text and its length without
    // the terminator, for example 3 for "Pci".
    const std::u16string Keyword = NodeKeywordDescriptions[Index].Keyword;
    // Wrapping the table's keyword in a string makes this compare characters; two bare pointers
    // would be compared by address.
    EXPECT_EQ(std::u16string(NodeParsingTable[Index].Keyword), Keyword) << "row " << Index;
    // Looking a row up by its own keyword must lead back to that row's parser. A lookup that took
    // a prefix for a match could answer "AcpiEx" with the parser of "Acpi", which stands earlier
    // in the table.
    EXPECT_EQ(FindNodeParser(Keyword.c_str(), Keyword.size()), NodeParsingTable[Index].Parser)
        << "row " << Index;
    // The parser alone does not identify a row if two rows share one. The row index does, so this
    // is the stricter of the two checks.
    EXPECT_EQ(FindNodeParserRow(Keyword.c_str(), Keyword.size()), Index) << "row " << Index;
  }
}

// The conversions' way into a parser: a row past the table builds nothing.
TEST(NodeParsingTable, ARowPastTheTableBuildsNothing) {
  // The empty braces zero the builder, so Bytes starts out null. The last check of this test
  // depends on that: a Bytes that is still null shows that the refused calls put no node there.
  NODE_BUILDER Builder[1] = {};
  // An array initialised from the literal is a writable copy, which a pointer to the literal would
  // not be.
  CHAR16 Parameters[] = u"0,0";
  // This index is the null row, the first one without a keyword. A bound check that is off by one
  // would accept it and go on to call a null Parser.
  EXPECT_EQ(BuildNodeOfRow(Builder, Parameters, NODE_PARSING_ROW_COUNT), nullptr);
  EXPECT_EQ(BuildNodeOfRow(Builder, Parameters, NODE_PARSING_NO_ROW), nullptr);
  EXPECT_EQ(Builder->Bytes, nullptr);
}

// FindTableParser returns the row's Parser as it is, so a keyword without one would look the same
// to its callers as a keyword that is not in the table.
TEST(NodeParsingTable, EveryKeywordHasAParser) {
  for (size_t Index = 0; Index < NODE_PARSING_ROW_COUNT; Index++) {
    EXPECT_NE(NodeParsingTable[Index].Parser, nullptr) << "row " << Index;
  }
}

// Each keyword is folded to lower case and put in a set. Rows named "SD" and "Sd" would both
// become "sd" and the second insert would fail, whereas "Fibre" and "FibreEx" stay apart because
// whole words are compared.
TEST(NodeParsingTable, NoTwoKeywordsEqualIgnoringCase) {
  std::set<std::string> Folded;
  for (size_t Index = 0; Index < NODE_PARSING_ROW_COUNT; Index++) {
    std::string Keyword;
    for (const char16_t *C = NodeParsingTable[Index].Keyword; *C != 0; C++) {
      // The published keywords are plain ASCII, so narrowing to char loses nothing and tolower
      // gets values in its range. A keyword added with other characters would not fit this
      // folding.
      Keyword += (char)std::tolower((int)*C);
    }
    // The second member of insert's result is false when the set already holds the word. The
    // message shows the folded word, not the spelling in the table.
    EXPECT_TRUE(Folded.insert(Keyword).second) << Keyword;
  }
}

}  // namespace
