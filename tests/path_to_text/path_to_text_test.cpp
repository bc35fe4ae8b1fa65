// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicepath/path_to_text.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sim_firmware_test.h"

namespace {

using B = DevicePathBytes;

// The binary nodes are built from this text form, and the VenMsg and FvFile texts must print it
// back digit for digit. With shortcuts allowed, a messaging vendor node carrying it reads
// VenPcAnsi() instead.
constexpr const char *PcAnsiGuid = "E0C14753-F9BE-11D2-9A0C-0090273FC14D";
// Selects the SAS shortcut, which needs a node of 44 bytes. The malformed cases give it 24 bytes,
// so the outcome depends on whether shortcuts are allowed.
constexpr const char *SasGuid = "D487DDB4-008B-11D9-AFDC-001083FFCA4D";
// In generic texts this GUID appears in memory order, with its first three groups byte-reversed:
// 37499A9D-542F-4C89 becomes 9D9A49372F54894C, and the last eight bytes keep their order.
constexpr const char *FlowControlGuid = "37499A9D-542F-4C89-A026-35DA142094E4";

// Takes 12 bytes: the 4-byte header, the ID that selects the PciRoot keyword, and the Uid printed
// as its argument.
B PciRoot(uint32_t Uid) { return MakeNode(2, 1, B().U32(0x0A0341D0).U32(Uid)); }
// The arguments follow the order of the text, but the body stores the function first: Pci(0x1F, 2)
// gives the bytes 02 1F and the text Pci(0x1F,0x2).
B Pci(uint8_t Device, uint8_t Function) { return MakeNode(1, 1, B().U8(Function).U8(Device)); }
B Cdrom() { return MakeNode(4, 2, B().U32(1).U64(0x10).U64(0x20)); }
B FilePath(const std::u16string &Path) { return MakeNode(4, 4, B().Utf16(Path)); }
// The 16-byte signature field holds 0xABCD in its first four bytes and zeros in the other twelve.
// An MBR text prints just those four bytes, so anything nonzero in the rest would force the
// generic form.
B HardDrive() {
  return MakeNode(4, 1, B().U32(1).U64(0x800).U64(0x100000).U32(0xABCD).Fill(12).U8(1).U8(1));
}
B Sata(uint16_t Port) { return MakeNode(3, 18, B().U16(Port).U16(0xFFFF).U16(0)); }
// Joins the nodes as they stand and adds no End node. Callers append one themselves, which lets
// the malformed cases leave it out or put bytes after it.
B Path(std::initializer_list<B> Nodes) {
  B All;
  for (const B &Node : Nodes) All.Raw(Node.Bytes());
  return All;
}

// Text stays empty when the conversion fails, so a test that expects an empty text must check
// Status as well.
struct CONVERSION {
  EFI_STATUS Status;
  std::string Text;
  UINT32 Findings;
};

class PathToTextTest : public SimFirmwareTest {
 protected:
  // Runs one conversion, checks the rule that text is returned exactly when the status is success,
  // and frees that text. Tests may therefore look for live pool blocks right after it returns.
  CONVERSION Convert(const B &Bytes, bool DisplayOnly = false, bool AllowShortcuts = false,
                     PATH_NODE_VISITOR Visitor = nullptr, void *Context = nullptr) {
    auto Buffer = Bytes.Copy();
    CHAR16 *Text = nullptr;
    // A value no test expects, so a conversion that failed to write its findings would not pass
    // for one that found nothing.
    UINT32 Findings = 0xDEAD;
    // An empty path is passed as a null pointer with size 0. This is accepted as a path without an
    // End node, unlike a null pointer with a nonzero size.
    const EFI_STATUS Status =
        DevicePathToText(Bytes.Size() == 0 ? nullptr : Buffer.get(), Bytes.Size(), DisplayOnly,
                         AllowShortcuts, &Text, &Findings, Visitor, Context);
    CONVERSION Result{Status, "", Findings};
    if (Status == EFI_SUCCESS) {
      // ASSERT_NE cannot be used in a function that returns a value, so the check is followed by
      // an explicit test before the text is read.
      EXPECT_NE(Text, nullptr);
      if (Text != nullptr) {
        size_t Count = 0;
        while (Text[Count] != 0) Count++;
        Result.Text = NarrowText(Text, Count);
        FreeBootPool(Text);
      }
    } else {
      EXPECT_EQ(Text, nullptr);
    }
    return Result;
  }
};

TEST_F(PathToTextTest, PciRootThenPci) {
  const CONVERSION Result = Convert(Path({PciRoot(0), Pci(0x15, 0), B().EndPath()}));
  EXPECT_EQ(Result.Status, EFI_SUCCESS);
  EXPECT_EQ(Result.Text, "PciRoot(0x0)/Pci(0x15,0x0)");
  EXPECT_EQ(Result.Findings, 0u);
}

// A PcCard node has an odd length, so every node after it starts at an odd address.
TEST_F(PathToTextTest, SeveralNodesAtUnalignedAddresses) {
  // The root takes 12 bytes and the PcCard node 5, so the hard drive node starts at offset 17, the
  // FvFile node at 59 and the file path at 79.
  const CONVERSION Result = Convert(
      Path({PciRoot(0), MakeNode(1, 2, B().U8(3)), HardDrive(),
            MakeNode(4, 6, B().Guid(PcAnsiGuid)), FilePath(u"\\EFI\\X.EFI"), B().EndPath()}));
  EXPECT_EQ(Result.Text,
            "PciRoot(0x0)/PcCard(0x3)/HD(1,MBR,0x0000ABCD,0x800,0x100000)/"
            "FvFile(E0C14753-F9BE-11D2-9A0C-0090273FC14D)/\\EFI\\X.EFI");
  EXPECT_EQ(Result.Findings, 0u);
}

TEST_F(PathToTextTest, MessagingNodesGoThroughTheirRows) {
  const CONVERSION Result = Convert(Path({PciRoot(0), Pci(0x1F, 2), Sata(0), HardDrive(),
                                          FilePath(u"\\EFI\\BOOT\\BOOTX64.EFI"), B().EndPath()}));
  EXPECT_EQ(Result.Text,
            "PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/"
            "HD(1,MBR,0x0000ABCD,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI");
  EXPECT_EQ(Result.Findings, 0u);
}

// The end-of-instance node supplies the comma itself, and no slash may appear on either side of
// it.
TEST_F(PathToTextTest, TwoInstancesAreJoinedByAComma) {
  const CONVERSION Result = Convert(
      Path({PciRoot(0), Pci(1, 0), B().EndInstance(), PciRoot(1), Pci(2, 1), B().EndPath()}));
  EXPECT_EQ(Result.Text, "PciRoot(0x0)/Pci(0x1,0x0),PciRoot(0x1)/Pci(0x2,0x1)");
  EXPECT_EQ(Result.Findings, 0u);
}

// The same bytes are converted three times so that each flag shows its own effect: shortcuts
// replace the vendor GUID with a keyword, and display-only drops the start and size of the CDROM
// node.
TEST_F(PathToTextTest, FlagsPassThroughUnchanged) {
  const B Bytes = Path({PciRoot(0), MakeNode(3, 10, B().Guid(PcAnsiGuid)), Cdrom(), B().EndPath()});
  EXPECT_EQ(Convert(Bytes, false, false).Text,
            "PciRoot(0x0)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)/CDROM(0x1,0x10,0x20)");
  EXPECT_EQ(Convert(Bytes, false, true).Text, "PciRoot(0x0)/VenPcAnsi()/CDROM(0x1,0x10,0x20)");
  EXPECT_EQ(Convert(Bytes, true, true).Text, "PciRoot(0x0)/VenPcAnsi()/CDROM(0x1)");
}

// The flow-control shortcut has no word for a map of 3, so the node is shown generically
// (its shortcut text would be empty), with its separators.
TEST_F(PathToTextTest, FlowControlMapWithoutWordIsShownGenerically) {
  const B NoWord = MakeNode(3, 10, B().Guid(FlowControlGuid).U32(3));
  const char *Generic = "Msg(0xA,9D9A49372F54894CA02635DA142094E403000000)";
  EXPECT_EQ(Convert(Path({PciRoot(0), NoWord, Pci(1, 0), B().EndPath()}), false, true).Text,
            std::string("PciRoot(0x0)/") + Generic + "/Pci(0x1,0x0)");
  // Here the generic node opens one instance and closes the other, the places where a separator
  // could wrongly be added or lost next to the comma.
  EXPECT_EQ(
      Convert(Path({NoWord, Pci(1, 0), B().EndInstance(), NoWord, B().EndPath()}), false, true)
          .Text,
      std::string(Generic) + "/Pci(0x1,0x0)," + Generic);
}

// One damaged or unusual path with the exact text and exact findings it must give.
struct MALFORMED_CASE {
  const char *Name;
  B Bytes;
  bool AllowShortcuts;
  const char *Expected;
  UINT32 Findings;
};

// A node whose length cannot be used also ends the walk, since the next node cannot be located.
// Both bits are therefore set even if an End node follows in the buffer, as in LengthZero.
constexpr UINT32 CUT_SHORT = PATH_TEXT_NO_END_NODE | PATH_TEXT_BAD_LENGTH;
constexpr UINT32 GENERIC = PATH_TEXT_GENERIC_NODES;

// A Length below the 4-byte header shows no data, as in LengthZero. One that runs past the buffer
// shows the bytes present: LengthBeyondBuffer claims 6 bytes but has 5, so its text carries the
// single byte 02. HeaderCutShort has 3 bytes, too few for a type and length, so it adds no text
// and no generic finding. The End node is recognised by type and subtype alone, so its bad Length
// is no finding.
const MALFORMED_CASE MalformedCases[] = {
    {"NoRowMessaging", Path({MakeNode(3, 7, B().U8(1).U8(2)), B().EndPath()}), false,
     "Msg(0x7,0102)", GENERIC},
    {"NoRowHeaderOnly", Path({MakeNode(1, 0x20, B()), B().EndPath()}), false, "HardwarePath(0x20)",
     GENERIC},
    {"NoRowOtherType", Path({MakeNode(0x20, 1, B().U8(0xAB)), B().EndPath()}), false,
     "Path(0x20,0x1,AB)", GENERIC},
    {"EndTypeOtherSubtype", Path({MakeNode(0x7F, 2, B()), B().EndPath()}), false, "Path(0x7F,0x2)",
     GENERIC},
    {"LengthZero", Path({Pci(1, 0), B().NodeWithLength(1, 1, 0, B().U8(0).U8(1)), B().EndPath()}),
     false, "Pci(0x1,0x0)/HardwarePath(0x1)", CUT_SHORT | GENERIC},
    {"LengthThree", Path({B().NodeWithLength(2, 1, 3, B().Fill(8)), B().EndPath()}), false,
     "AcpiPath(0x1)", CUT_SHORT | GENERIC},
    {"LengthBeyondBuffer", Path({PciRoot(0), B().NodeWithLength(1, 1, 6, B().U8(2))}), false,
     "PciRoot(0x0)/HardwarePath(0x1,02)", CUT_SHORT | GENERIC},
    {"LengthFarBeyondBuffer", Path({B().NodeWithLength(4, 4, 0xFFFF, B().Utf16(u"a"))}), false,
     "MediaPath(0x4,61000000)", CUT_SHORT | GENERIC},
    {"ShortPci", Path({MakeNode(1, 1, B().U8(2)), Pci(3, 0), B().EndPath()}), false,
     "HardwarePath(0x1,02)/Pci(0x3,0x0)", GENERIC},
    {"ShortHardDrive", Path({MakeNode(4, 1, B().U32(1).Fill(8)), B().EndPath()}), false,
     "MediaPath(0x1,010000000000000000000000)", GENERIC},
    {"ShortBbs", Path({MakeNode(5, 1, B().U16(1).U16(0)), B().EndPath()}), false,
     "BbsPath(0x1,01000000)", GENERIC},
    {"UnterminatedBbsDescription",
     Path({MakeNode(5, 1, B().U16(1).U16(0).Ascii("ab", false)), B().EndPath()}), false,
     "BbsPath(0x1,010000006162)", GENERIC},
    {"UnterminatedAcpiExCid",
     Path({MakeNode(2, 2, B().U32(0).U32(0).U32(0).Ascii("A").Ascii("B").Ascii("C", false)),
           B().EndPath()}),
     false, "AcpiPath(0x2,0000000000000000000000004100420043)", GENERIC},
    {"AcpiExWithoutStrings", Path({MakeNode(2, 2, B().U32(0).U32(0).U32(0)), B().EndPath()}), false,
     "AcpiPath(0x2,000000000000000000000000)", GENERIC},
    {"UnterminatedFilePath", Path({MakeNode(4, 4, B().Utf16(u"ab", false)), B().EndPath()}), false,
     "MediaPath(0x4,61006200)", GENERIC},
    {"FilePathHalfNul", Path({MakeNode(4, 4, B().Utf16(u"a", false).U8(0)), B().EndPath()}), false,
     "MediaPath(0x4,610000)", GENERIC},
    {"ShortVendor", Path({MakeNode(1, 4, B().Fill(15)), B().EndPath()}), false,
     "HardwarePath(0x4,000000000000000000000000000000)", GENERIC},
    {"SasShortcutTooShort", Path({MakeNode(3, 10, B().Guid(SasGuid).U32(0)), B().EndPath()}), true,
     "Msg(0xA,B4DD87D48B00D911AFDC001083FFCA4D00000000)", GENERIC},
    {"SasTooShortWithoutShortcuts",
     Path({MakeNode(3, 10, B().Guid(SasGuid).U32(0)), B().EndPath()}), false,
     "VenMsg(D487DDB4-008B-11D9-AFDC-001083FFCA4D,00000000)", 0},
    {"FlowControlTooShort", Path({MakeNode(3, 10, B().Guid(FlowControlGuid)), B().EndPath()}), true,
     "Msg(0xA,9D9A49372F54894CA02635DA142094E4)", GENERIC},
    {"ShortSata", Path({MakeNode(3, 18, B().U16(0).U16(0xFFFF)), B().EndPath()}), false,
     "Msg(0x12,0000FFFF)", GENERIC},
    {"UnterminatedIscsiTargetName",
     Path({MakeNode(3, 19, B().U16(0).U16(0).U64(0).U16(1).Ascii("iqn", false)), B().EndPath()}),
     false, "Msg(0x13,000000000000000000000000010069716E)", GENERIC},
    {"NoEndNode", Path({PciRoot(0), Pci(1, 0)}), false, "PciRoot(0x0)/Pci(0x1,0x0)",
     PATH_TEXT_NO_END_NODE},
    {"HeaderCutShort", Path({PciRoot(0), B().U8(1).U8(1).U8(6)}), false, "PciRoot(0x0)", CUT_SHORT},
    {"EmptyBuffer", B(), false, "", PATH_TEXT_NO_END_NODE},
    {"EndNodeAlone", B().EndPath(), false, "", 0},
    {"EndNodeWithBadLengthStillEnds", Path({Pci(1, 0), B().NodeWithLength(0x7F, 0xFF, 0, B())}),
     false, "Pci(0x1,0x0)", 0},
    {"NothingReadAfterTheEnd", Path({Pci(1, 0), B().EndPath(), B().NodeWithLength(1, 1, 0, B())}),
     false, "Pci(0x1,0x0)", 0},
};

class MalformedPaths : public PathToTextTest,
                       public ::testing::WithParamInterface<MALFORMED_CASE> {};

// Malformed input is still a success: the damage is reported through the findings. The copy made
// by Convert has no spare bytes behind the path, so a read past the end leaves the heap block.
TEST_P(MalformedPaths, RenderWithinTheBuffer) {
  const MALFORMED_CASE &Case = GetParam();
  const CONVERSION Result = Convert(Case.Bytes, false, Case.AllowShortcuts);
  EXPECT_EQ(Result.Status, EFI_SUCCESS);
  EXPECT_EQ(Result.Text, Case.Expected);
  // Compared as a whole, so an unexpected extra bit fails the case just as a missing one does.
  EXPECT_EQ(Result.Findings, Case.Findings);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedPaths, ::testing::ValuesIn(MalformedCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// A first run counts the allocations of a whole conversion, then the conversion is repeated with
// each of them failing in turn.
TEST_F(PathToTextTest, AllocationFailureAtEachStepReturnsNoTextAndLeaksNothing) {
  // The node without a row shows its data as two digits a byte, more text than the room the
  // walk reserves at the start (about a character a byte), so the pool grows on the way.
  const B Bytes =
      Path({PciRoot(0), Pci(0x1F, 2), MakeNode(3, 7, B().Fill(400, 0x11)), B().EndInstance(),
            HardDrive(), FilePath(u"\\A\\LONGER\\NAME.EFI"), B().EndPath()});
  const uint64_t Before = Firmware.AllocationCount();
  const CONVERSION Whole = Convert(Bytes);
  ASSERT_EQ(Whole.Status, EFI_SUCCESS);
  const uint64_t Steps = Firmware.AllocationCount() - Before;
  // The path takes 514 bytes while the data of one node alone gives 800 digits, so at least one
  // growth must follow the first allocation. With fewer steps the loop would miss the failure
  // during growth.
  ASSERT_GE(Steps, 2u);
  for (uint64_t Step = 1; Step <= Steps; Step++) {
    Firmware.FailNthAllocation(Step);
    const CONVERSION Failed = Convert(Bytes);
    EXPECT_EQ(Failed.Status, EFI_OUT_OF_RESOURCES) << "step " << Step;
    // Convert frees text only after a success, so on this route the converter itself must have
    // released its partly filled pool.
    EXPECT_TRUE(Firmware.LivePoolBlocks().empty()) << "step " << Step;
    Firmware.ClearAllocationFailures();
  }
  // The earlier failures must leave nothing behind that changes a later conversion.
  EXPECT_EQ(Convert(Bytes).Text, Whole.Text);
}

// Even a path without any text returns an allocated string holding just the NUL, so its allocation
// can fail and must not be reported as success.
TEST_F(PathToTextTest, FailureOfTheEmptyTextIsReported) {
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(Convert(B().EndPath()).Status, EFI_OUT_OF_RESOURCES);
}

TEST_F(PathToTextTest, RefusesMissingArguments) {
  CHAR16 *Text = nullptr;
  // A complete End node: type 0x7F, subtype 0xFF and the Length 4 stored low byte first. Only the
  // missing output pointer can make the first call fail.
  const uint8_t End[] = {0x7F, 0xFF, 4, 0};
  EXPECT_EQ(DevicePathToText(End, sizeof(End), FALSE, FALSE, nullptr, nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathToText(nullptr, 4, FALSE, FALSE, &Text, nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Text, nullptr);
}

// Collects the reports by value through the untyped context pointer, so they can be checked after
// the conversion has returned.
struct VISITED {
  std::vector<PATH_NODE_REPORT> Reports;
  static void Record(void *Context, const PATH_NODE_REPORT *Report) {
    ((VISITED *)Context)->Reports.push_back(*Report);
  }
};

TEST_F(PathToTextTest, VisitorSeesEveryNodeWithItsVerdictAndText) {
  VISITED Visited;
  const B Bytes = Path({PciRoot(0), MakeNode(1, 1, B().U8(2)), MakeNode(3, 7, B()),
                        B().EndInstance(), Pci(1, 0), B().EndPath()});
  const CONVERSION Result = Convert(Bytes, false, false, VISITED::Record, &Visited);
  ASSERT_EQ(Result.Text, "PciRoot(0x0)/HardwarePath(0x1,02)/Msg(0x7),Pci(0x1,0x0)");
  struct EXPECTED {
    UINTN Offset;
    UINT8 Type, SubType;
    NODE_VERDICT Verdict;
    const char *Text;
  };
  // Each offset is the sum of the lengths before it: 12 for the root, 5 for the short Pci node, 4
  // for the bare header, 4 for the end of instance and 6 for the last Pci node give 12, 17, 21, 25
  // and 31.
  const EXPECTED Expected[] = {
      {0, 2, 1, NODE_RENDERED, "PciRoot(0x0)"},
      {12, 1, 1, NODE_FAILS_CHECKS, "HardwarePath(0x1,02)"},
      {17, 3, 7, NODE_WITHOUT_ROW, "Msg(0x7)"},
      {21, 0x7F, 1, NODE_RENDERED, ","},
      {25, 1, 1, NODE_RENDERED, "Pci(0x1,0x0)"},
      {31, 0x7F, 0xFF, NODE_END_OF_PATH, ""},
  };
  // Must stop the test on a mismatch, because the loop indexes the reports by the expected count.
  ASSERT_EQ(Visited.Reports.size(), std::size(Expected));
  for (size_t I = 0; I < std::size(Expected); I++) {
    const PATH_NODE_REPORT &Report = Visited.Reports[I];
    EXPECT_EQ(Report.Offset, Expected[I].Offset) << I;
    EXPECT_EQ(Report.Type, Expected[I].Type) << I;
    EXPECT_EQ(Report.SubType, Expected[I].SubType) << I;
    EXPECT_EQ(Report.Verdict, Expected[I].Verdict) << I;
    // The range leaves out the slash: the root covers 0 to 11 and the next text starts at 13. The
    // comma does belong to its node. The End node has an empty range, and substr accepts a start
    // equal to the text's length.
    EXPECT_EQ(Result.Text.substr(Report.TextStart, Report.TextCount), Expected[I].Text) << I;
  }
}

class NodeToTextTest : public SimFirmwareTest {
 protected:
  // Renders for display with shortcuts allowed. Available is passed apart from the node's own
  // Length, so a test can offer fewer bytes than the node claims.
  std::string Render(const B &Bytes, size_t Available, NODE_VERDICT *Verdict) {
    auto Buffer = Bytes.Copy();
    CHAR16 *Text = nullptr;
    EXPECT_EQ(DevicePathNodeToText((const EFI_DEVICE_PATH_PROTOCOL *)Buffer.get(), Available, TRUE,
                                   TRUE, &Text, Verdict),
              EFI_SUCCESS);
    // Keeps a missing text distinct from an empty one, which is a valid result for a truncated
    // header.
    if (Text == nullptr) return "<null>";
    size_t Count = 0;
    while (Text[Count] != 0) Count++;
    std::string Narrow = NarrowText(Text, Count);
    FreeBootPool(Text);
    return Narrow;
  }
};

TEST_F(NodeToTextTest, OneNodeWhateverItsKind) {
  NODE_VERDICT Verdict;
  EXPECT_EQ(Render(Pci(0x1F, 2), 6, &Verdict), "Pci(0x1F,0x2)");
  EXPECT_EQ(Verdict, NODE_RENDERED);
  EXPECT_EQ(Render(Cdrom(), 24, &Verdict), "CDROM(0x1)");
  // In a whole path the End node adds no text, but rendered alone it is shown generically.
  EXPECT_EQ(Render(B().EndPath(), 4, &Verdict), "Path(0x7F,0xFF)");
  EXPECT_EQ(Verdict, NODE_END_OF_PATH);
  EXPECT_EQ(Render(B().EndInstance(), 4, &Verdict), ",");
  // The header claims 200 bytes but only 6 exist, so the text shows the two body bytes present and
  // the verdict reports the length.
  const B Long = B().NodeWithLength(1, 1, 200, B().U8(7).U8(8));
  EXPECT_EQ(Render(Long, Long.Size(), &Verdict), "HardwarePath(0x1,0708)");
  EXPECT_EQ(Verdict, NODE_BAD_LENGTH);
  EXPECT_EQ(Render(B().U8(1).U8(1), 2, &Verdict), "");
  EXPECT_EQ(Verdict, NODE_HEADER_TRUNCATED);
}

}  // namespace
