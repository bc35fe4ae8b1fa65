// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/common/case_names.h"
#include "tests/from_text/node_parsing_fixture.h"

namespace {

// Runs the parsers for generic, hardware and ACPI keywords and compares the node they build with
// expected bytes. A case holds a keyword, the parameter text between its parentheses and the node
// in hex: type, subtype, a two-byte length stored low byte first, then the body. The three tables
// share one test body, so a new keyword needs just a new row. Many rows pin down lenient
// behaviour: missing parameters read as zero or empty, surplus ones are ignored, and numbers too
// large for their field lose their high bits.
class HardwareAndAcpiParsers : public NodeParsing,
                               public testing::WithParamInterface<PARSE_CASE> {};

TEST_P(HardwareAndAcpiParsers, BuildTheNode) { ExpectCase(GetParam()); }

// A type or subtype keeps its low byte, so 0x101 is stored as 01. Data of odd length is rounded
// down here: "0A0" makes one byte, 0A. A digit that is not hex does not refuse the node but leaves
// its data zero, as "0G" shows.
INSTANTIATE_TEST_SUITE_P(Generic, HardwareAndAcpiParsers,
                         testing::Values(PARSE_CASE{u"Path", u"1,1,0300", "01 01 06 00 03 00"},
                                         PARSE_CASE{u"Path", u"", "00 00 04 00"},
                                         PARSE_CASE{u"Path", u"0x7F,0xFF", "7F FF 04 00"},
                                         PARSE_CASE{u"Path", u"2,0x101,AB", "02 01 05 00 AB"},
                                         PARSE_CASE{u"HardwarePath", u"5,0A0", "01 05 05 00 0A"},
                                         PARSE_CASE{u"HardwarePath", u"5,0G", "01 05 05 00 00"},
                                         PARSE_CASE{u"AcpiPath", u"1,D041030A01000000",
                                                    "02 01 0C 00 D0 41 03 0A 01 00 00 00"}),
                         CaseNumberedBy(&PARSE_CASE::Keyword, &PARSE_CASE::Parameters));

// Pci takes the device first but stores the function first, so "0x1F,0x7" ends in 07 1F. VenHw
// rounds odd data up, unlike the generic form: "ABC" reserves two bytes, which stay zero because
// the conversion refuses an odd length. A malformed GUID becomes zeros while the data after it is
// kept. The BMC address is hexadecimal even without 0x, so 10 is stored as 10, not 0A.
INSTANTIATE_TEST_SUITE_P(
    Hardware, HardwareAndAcpiParsers,
    testing::Values(
        PARSE_CASE{u"Pci", u"0x1F,0x7", "01 01 06 00 07 1F"},
        PARSE_CASE{u"Pci", u"0x100,2", "01 01 06 00 02 00"},
        PARSE_CASE{u"Pci", u"", "01 01 06 00 00 00"},
        PARSE_CASE{u"Pci", u"0,3", "01 01 06 00 03 00"},
        PARSE_CASE{u"PcCard", u"3,9", "01 02 05 00 03"},
        PARSE_CASE{u"MemoryMapped", u"11,0x100,511",
                   "01 03 18 00 0B000000 0001000000000000 FF01000000000000"},
        PARSE_CASE{u"MemoryMapped", u"1,0xFFFFFFFFFFFFFFFF",
                   "01 03 18 00 01000000 FFFFFFFFFFFFFFFF 0000000000000000"},
        PARSE_CASE{u"VenHw", SAMPLE_GUID_TEXT u",ABC", "01 04 16 00 " SAMPLE_GUID_BYTES " 00 00"},
        PARSE_CASE{u"VenHw", SAMPLE_GUID_TEXT u",ABCD", "01 04 16 00 " SAMPLE_GUID_BYTES " AB CD"},
        PARSE_CASE{u"VenHw", SAMPLE_GUID_TEXT, "01 04 14 00 " SAMPLE_GUID_BYTES},
        PARSE_CASE{u"VenHw", u"61984EAE5D17-458B-9292-7C7D0CBD0903,01",
                   "01 04 15 00 00000000000000000000000000000000 01"},
        PARSE_CASE{u"Ctrl", u"0x10", "01 05 08 00 10 00 00 00"},
        PARSE_CASE{u"BMC", u"1,CA2", "01 06 0D 00 01 A20C000000000000"},
        PARSE_CASE{u"BMC", u"1,0x10", "01 06 0D 00 01 1000000000000000"},
        PARSE_CASE{u"BMC", u"1,10", "01 06 0D 00 01 1000000000000000"}),
    CaseNumberedBy(&PARSE_CASE::Keyword, &PARSE_CASE::Parameters));

// Acpi always packs its first parameter as letters plus a number, so "0x0A0341D0" is not taken as
// a ready-made id: "0x0" serves as the letters and 41D0 is what remains of the number. AcpiEx
// stores its parameters in another order than the text: the third number goes before the second,
// and AB,CD,EF is stored as AB, EF, CD. Empty strings still take a terminator, hence 16 + 3 = 19
// (0x13) bytes. AcpiAdr has at least one address and stops at the first empty parameter, so "1,,3"
// keeps just the 1.
INSTANTIATE_TEST_SUITE_P(
    Acpi, HardwareAndAcpiParsers,
    testing::Values(
        PARSE_CASE{u"Acpi", u"PNP0A03,0", "02 01 0C 00 D0 41 03 0A 00 00 00 00"},
        PARSE_CASE{u"Acpi", u"pnp0a03,0x0", "02 01 0C 00 D0 41 03 0A 00 00 00 00"},
        PARSE_CASE{u"Acpi", u"PNP10A03,7", "02 01 0C 00 D0 41 03 0A 07 00 00 00"},
        PARSE_CASE{u"Acpi", u"0x0A0341D0,0", "02 01 0C 00 10 43 D0 41 00 00 00 00"},
        // Fewer than three characters: missing letters pack as 0, the number is 0.
        PARSE_CASE{u"Acpi", u"PN,1", "02 01 0C 00 C0 41 00 00 01 00 00 00"},
        PARSE_CASE{u"Acpi", u"", "02 01 0C 00 00 00 00 00 00 00 00 00"},
        PARSE_CASE{u"PciRoot", u"0x1", "02 01 0C 00 D0 41 03 0A 01 00 00 00"},
        PARSE_CASE{u"PciRoot", u"", "02 01 0C 00 D0 41 03 0A 00 00 00 00"},
        PARSE_CASE{u"PcieRoot", u"2", "02 01 0C 00 D0 41 08 0A 02 00 00 00"},
        PARSE_CASE{u"Floppy", u"1", "02 01 0C 00 D0 41 04 06 01 00 00 00"},
        PARSE_CASE{u"Keyboard", u"0", "02 01 0C 00 D0 41 01 03 00 00 00 00"},
        PARSE_CASE{u"Serial", u"3", "02 01 0C 00 D0 41 01 05 03 00 00 00"},
        PARSE_CASE{u"ParallelPort", u"0x10", "02 01 0C 00 D0 41 01 04 10 00 00 00"},
        PARSE_CASE{u"AcpiEx", u"PNP0A08,PNP0A03,0,,,",
                   "02 02 13 00 D0 41 08 0A 00000000 D0 41 03 0A 00 00 00"},
        PARSE_CASE{u"AcpiEx", u"PNP0A08,PNP0A03,1,AB,CD,EF",
                   "02 02 19 00 D0 41 08 0A 01000000 D0 41 03 0A 41 42 00 45 46 00 43 44 00"},
        PARSE_CASE{u"AcpiEx", u"PNP0A08,@@@0000,0,,,",
                   "02 02 13 00 D0 41 08 0A 00000000 00000000 00 00 00"},
        PARSE_CASE{u"AcpiEx", u"", "02 02 13 00 00000000 00000000 00000000 00 00 00"},
        PARSE_CASE{u"AcpiExp", u"PNP0A08,0,PCI0",
                   "02 02 17 00 D0 41 08 0A 00000000 00000000 00 50 43 49 30 00 00"},
        PARSE_CASE{u"AcpiExp", u"PNP0A08,,", "02 02 13 00 D0 41 08 0A 00000000 00000000 00 00 00"},
        PARSE_CASE{u"AcpiExp", u"PNP0A08,PNP0A03,x",
                   "02 02 14 00 D0 41 08 0A 00000000 D0 41 03 0A 00 78 00 00"},
        PARSE_CASE{u"AcpiAdr", u"1,0x20", "02 03 0C 00 01000000 20000000"},
        PARSE_CASE{u"AcpiAdr", u"1,,3", "02 03 08 00 01000000"},
        PARSE_CASE{u"AcpiAdr", u"", "02 03 08 00 00000000"},
        PARSE_CASE{u"AcpiAdr", u"1,2,0x80000001", "02 03 10 00 01000000 02000000 01000080"}),
    CaseNumberedBy(&PARSE_CASE::Keyword, &PARSE_CASE::Parameters));

}  // namespace
