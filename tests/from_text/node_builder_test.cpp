// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "devicepath/from_text/node_builder.h"
#include "tests/common/case_names.h"
#include "tests/from_text/node_parsing_fixture.h"

namespace {

using NodeBuilder = NodeParsing;

// A builder of its own: every node in a pool block.
NODE_BUILDER Alone = {};

TEST_F(NodeBuilder, NewDeviceNodeNeedsRoomForTheHeader) {
  const uint64_t Before = Firmware.AllocationCount();
  // Three bytes cannot hold the four-byte header. The refusal comes before memory is asked for,
  // which the unchanged allocation count shows.
  EXPECT_EQ(NewDeviceNode(&Alone, 1, 1, 3), nullptr);
  EXPECT_EQ(Firmware.AllocationCount(), Before);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(&Alone, 0x7F, 0xFF, 4);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeBytes(Node), HexBytes("7F FF 04 00"));
  // A node built with this builder is a pool block that belongs to the caller, so each test that
  // gets one frees it.
  FreeBootPool(Node);
}

TEST_F(NodeBuilder, NewDeviceNodeIsZeroFilled) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(&Alone, 4, 1, 42);
  ASSERT_NE(Node, nullptr);
  std::vector<UINT8> Expected = HexBytes("04 01 2A 00");
  // The header bytes 2A 00 give a length of 42, so the expected node is padded with zeros to that
  // size. Parsers rely on this for fields they leave unset.
  Expected.resize(42, 0);
  EXPECT_EQ(NodeBytes(Node), Expected);
  FreeBootPool(Node);
}

TEST_F(NodeBuilder, AllocationFailureGivesNull) {
  // Length 6 is valid, so the null result can come only from the failed allocation.
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(NewDeviceNode(&Alone, 1, 1, 6), nullptr);
}

// The header stores the length in 16 bits. Cut down to that, 0x10000 would become 0 and the
// largest number 0xFFFF, which is a length that can be built, so the check has to happen on the
// full value.
TEST_F(NodeBuilder, SizedNodeRefusesLengthsBeyondSixteenBits) {
  EXPECT_EQ(NewSizedDeviceNode(&Alone, 1, 1, 0x10000), nullptr);
  EXPECT_EQ(NewSizedDeviceNode(&Alone, 1, 1, ~0ull), nullptr);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewSizedDeviceNode(&Alone, 1, 1, 0xFFFF);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(DevicePathNodeLength(Node), 0xFFFF);
  FreeBootPool(Node);
}

struct EISA_CASE {
  const CHAR16 *Text;
  UINT32 Id;
};

class TextToEisaIdCases : public testing::TestWithParam<EISA_CASE> {};

TEST_P(TextToEisaIdCases, Packs) { EXPECT_EQ(TextToEisaId(GetParam().Text), GetParam().Id); }

// Letters pack into five bits each, upper-cased, with the number in the high half: P, N, P are
// 0x10, 0x0E, 0x10, so 0x4000 + 0x1C0 + 0x10 = 0x41D0. A missing letter counts as 0, hence 0x41C0
// for "PN". The number keeps its low 16 bits, so 10A03 becomes 0A03.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextToEisaIdCases,
    testing::Values(EISA_CASE{u"PNP0A03", 0x0A0341D0}, EISA_CASE{u"pnp0a03", 0x0A0341D0},
                    EISA_CASE{u"PNP10A03", 0x0A0341D0}, EISA_CASE{u"PNP0x0A03", 0x0A0341D0},
                    EISA_CASE{u"@@@0000", 0}, EISA_CASE{u"ZZZ", 0x6B5A}, EISA_CASE{u"PNP", 0x41D0},
                    EISA_CASE{u"PN", 0x41C0}, EISA_CASE{u"P", 0x4000}, EISA_CASE{u"", 0}),
    CaseNumberedBy(&EISA_CASE::Text));

// At the limit the zeros add nothing and the packed letters remain; one character more and the
// letters are lost as well, since the result is 0 as a whole.
TEST(TextToEisaId, OverLongTextGivesZero) {
  std::u16string Text = u"PNP" + std::u16string(TEXT_LENGTH_LIMIT - 3, u'0');
  EXPECT_EQ(TextToEisaId(Text.c_str()), 0x41D0u);
  Text += u'0';
  EXPECT_EQ(TextToEisaId(Text.c_str()), 0u);
}

// Nodes whose length follows from the text: the longest that fits is built, one more is refused.
struct LIMIT_CASE {
  const char16_t *Keyword;
  const char16_t *Before;  // text before the repeated part
  const char16_t *Unit;    // repeated part
  size_t FittingCount;     // repetitions that give a 65535-byte node (or the largest one)
  // Given apart from the count because AcpiAdr grows by 4 bytes at a time and cannot reach 65535.
  UINT16 FittingLength;
  const char16_t *After;
};

class LengthLimits : public NodeParsing, public testing::WithParamInterface<LIMIT_CASE> {};

std::u16string Repeat(const char16_t *Unit, size_t Count) {
  std::u16string Text;
  for (size_t Index = 0; Index < Count; Index++) Text += Unit;
  return Text;
}

TEST_P(LengthLimits, LongestFitsOneMoreIsRefused) {
  const LIMIT_CASE &Case = GetParam();
  // Builds both texts from the same pieces, so the accepted and the refused one differ by a single
  // unit.
  auto Text = [&](size_t Count) {
    return std::u16string(Case.Before) + Repeat(Case.Unit, Count) + Case.After;
  };
  const std::optional<std::vector<UINT8>> Fitting = Parse(Case.Keyword, Text(Case.FittingCount));
  ASSERT_TRUE(Fitting.has_value());
  EXPECT_EQ(Fitting->size(), Case.FittingLength);
  EXPECT_FALSE(Parse(Case.Keyword, Text(Case.FittingCount + 1)).has_value());
}

// Each count is 65535 less the fixed part. A pair "AB" is one data byte: 65531 + 4 for the generic
// forms, 65515 + 20 where a GUID comes first. AcpiEx and AcpiExp have 16 fixed bytes and three
// terminators, so 65516 + 19; BBS has 8 and one, so 65526 + 9. AcpiAdr needs 4 + 4 * 16382 =
// 65532, and one more address would make 65536.
INSTANTIATE_TEST_SUITE_P(
    Refused, LengthLimits,
    testing::Values(LIMIT_CASE{u"Path", u"1,1,", u"AB", 65531, 65535, u""},
                    LIMIT_CASE{u"HardwarePath", u"1,", u"AB", 65531, 65535, u""},
                    LIMIT_CASE{u"AcpiPath", u"1,", u"AB", 65531, 65535, u""},
                    LIMIT_CASE{u"MediaPath", u"1,", u"AB", 65531, 65535, u""},
                    LIMIT_CASE{u"BbsPath", u"1,", u"AB", 65531, 65535, u""},
                    LIMIT_CASE{u"VenHw", SAMPLE_GUID_TEXT u",", u"AB", 65515, 65535, u""},
                    LIMIT_CASE{u"VenMedia", SAMPLE_GUID_TEXT u",", u"AB", 65515, 65535, u""},
                    LIMIT_CASE{u"AcpiEx", u"PNP0A03,PNP0A03,0,", u"a", 65516, 65535, u",,"},
                    LIMIT_CASE{u"AcpiExp", u"PNP0A03,0,", u"a", 65516, 65535, u""},
                    LIMIT_CASE{u"BBS", u"HD,", u"a", 65526, 65535, u",0"},
                    LIMIT_CASE{u"AcpiAdr", u"", u"1,", 16382, 65532, u""}),
    CaseNumberedBy(&LIMIT_CASE::Keyword));

TEST_F(NodeParsing, DataLongerThanTheTextLimitIsRefused) {
  EXPECT_FALSE(Parse(u"HardwarePath", u"1," + std::u16string(TEXT_LENGTH_LIMIT + 2, u'A')));
  EXPECT_FALSE(Parse(u"BBS", u"1," + std::u16string(TEXT_LENGTH_LIMIT + 2, u'A')));
}

// Every parser of these families gives null, and leaks nothing, when its node cannot be had.
class AllocationFailure : public NodeParsing, public testing::WithParamInterface<PARSE_CASE> {};

TEST_P(AllocationFailure, GivesNullAndLeaksNothing) {
  // With 0 allocations allowed, the very first request fails, so the parser meets the failure
  // before it has a node to fill.
  Firmware.FailAllocationsAfter(0);
  EXPECT_FALSE(Parse(GetParam().Keyword, GetParam().Parameters).has_value());
}

// The texts are well formed, so null is due to the allocation and not to a refusal. The third
// field stays empty because no node is compared.
INSTANTIATE_TEST_SUITE_P(
    EveryKeyword, AllocationFailure,
    testing::Values(
        PARSE_CASE{u"Path", u"1,1,0300", ""}, PARSE_CASE{u"HardwarePath", u"1,0300", ""},
        PARSE_CASE{u"Pci", u"1,2", ""}, PARSE_CASE{u"PcCard", u"1", ""},
        PARSE_CASE{u"MemoryMapped", u"1,2,3", ""}, PARSE_CASE{u"VenHw", SAMPLE_GUID_TEXT, ""},
        PARSE_CASE{u"Ctrl", u"1", ""}, PARSE_CASE{u"BMC", u"1,2", ""},
        PARSE_CASE{u"AcpiPath", u"1,00", ""}, PARSE_CASE{u"Acpi", u"PNP0A03,0", ""},
        PARSE_CASE{u"PciRoot", u"0", ""}, PARSE_CASE{u"PcieRoot", u"0", ""},
        PARSE_CASE{u"Floppy", u"0", ""}, PARSE_CASE{u"Keyboard", u"0", ""},
        PARSE_CASE{u"Serial", u"0", ""}, PARSE_CASE{u"ParallelPort", u"0", ""},
        PARSE_CASE{u"AcpiEx", u"PNP0A03,PNP0A03,0,a,b,c", ""},
        PARSE_CASE{u"AcpiExp", u"PNP0A03,0,a", ""}, PARSE_CASE{u"AcpiAdr", u"1,2", ""},
        PARSE_CASE{u"MediaPath", u"1,00", ""}, PARSE_CASE{u"HD", u"1,MBR,1,2,3", ""},
        PARSE_CASE{u"CDROM", u"1,2,3", ""}, PARSE_CASE{u"VenMedia", SAMPLE_GUID_TEXT, ""},
        PARSE_CASE{u"Media", SAMPLE_GUID_TEXT, ""}, PARSE_CASE{u"Fv", SAMPLE_GUID_TEXT, ""},
        PARSE_CASE{u"FvFile", SAMPLE_GUID_TEXT, ""}, PARSE_CASE{u"Offset", u"1,2", ""},
        PARSE_CASE{u"RamDisk", u"1,2,3", ""}, PARSE_CASE{u"VirtualDisk", u"1,2,3", ""},
        PARSE_CASE{u"VirtualCD", u"1,2,3", ""}, PARSE_CASE{u"PersistentVirtualDisk", u"1,2,3", ""},
        PARSE_CASE{u"PersistentVirtualCD", u"1,2,3", ""}, PARSE_CASE{u"BbsPath", u"1,00", ""},
        PARSE_CASE{u"BBS", u"HD,Disk,0", ""}),
    CaseNumberedBy(&PARSE_CASE::Keyword, &PARSE_CASE::Parameters));

// A block of 8 bytes holds the header and one address, 16 hold three and 32 hold seven. Five
// addresses therefore take three blocks and a last one of 4 + 5 * 4 = 24 bytes, and the loop makes
// each of these four fail in turn.
TEST_F(NodeParsing, AcpiAdrReleasesTheNodeWhenItCannotGrow) {
  // Blocks for 1, 3 and 7 addresses, then one of the node's own size for five.
  for (uint64_t Failing = 1; Failing <= 4; Failing++) {
    Firmware.ClearAllocationFailures();
    Firmware.FailNthAllocation(Failing);
    EXPECT_FALSE(Parse(u"AcpiAdr", u"1,2,3,4,5").has_value()) << "allocation " << Failing;
    // A failure after the first block happens while an older block is still held, so this catches
    // a parser that returns null without freeing it.
    EXPECT_TRUE(PoolClean(Firmware));
  }
  Firmware.ClearAllocationFailures();
  // Success with the fifth allocation set to fail shows that four are enough, so the loop above
  // has covered them all.
  Firmware.FailNthAllocation(5);
  EXPECT_TRUE(Parse(u"AcpiAdr", u"1,2,3,4,5").has_value());
  Firmware.ClearAllocationFailures();
}

TEST_F(NodeParsing, AcpiAdrGrowsGeometricallyAndFillsItsBlock) {
  std::u16string Text;
  // One digit and a comma per address, with values running from 1 to 9. The comma after the last
  // one leaves an empty parameter, which ends the list.
  for (int Index = 0; Index < 16382; Index++) Text += std::u16string(1, u'1' + Index % 9) + u",";
  // The parser cuts its text apart in place, so it gets a writable copy with its own terminator.
  std::vector<CHAR16> Parameters(Text.begin(), Text.end());
  Parameters.push_back(0);
  const uint64_t Allocations = Firmware.AllocationCount();
  // Called directly, without the Parse helper, so the node is still allocated when its block is
  // examined.
  EFI_DEVICE_PATH_PROTOCOL *Node = FindTableParser(u"AcpiAdr")(Parameters.data());
  ASSERT_NE(Node, nullptr);
  // 8 bytes doubled up to the 65,535-byte limit and one block of the node's size: 15
  // allocations, not one per address.
  EXPECT_LE(Firmware.AllocationCount() - Allocations, 15u);
  const std::vector<UINT8> Bytes = NodeBytes(Node);
  ASSERT_EQ(Bytes.size(), 4u + 4 * 16382);
  // One live block means the smaller blocks used while growing have been released, and its size
  // shows that no spare room from the doubling is kept.
  ASSERT_EQ(Firmware.LivePoolBlocks().size(), 1u);
  EXPECT_EQ(Firmware.LivePoolBlocks()[0].Size, Bytes.size());
  FreeBootPool(Node);
  // Bytes is a copy, so it can still be read after the node is freed. Values up to 9 fit the low
  // byte, the first of each four, so that byte is enough to find a lost or misplaced address.
  for (int Index = 0; Index < 16382; Index++)
    ASSERT_EQ(Bytes[4 + 4 * Index], 1 + Index % 9) << Index;
}

}  // namespace
