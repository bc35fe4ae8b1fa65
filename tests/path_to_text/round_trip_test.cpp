// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sim_firmware_test.h"

namespace {

using B = DevicePathBytes;

// With a map of 5 the shortcut has no word to print, so the node falls back to the generic form,
// where the GUID appears in memory order as 9D9A4937 and so on.
constexpr const char *FlowControlGuid = "37499A9D-542F-4C89-A026-35DA142094E4";
// The case using it is 44 bytes long, 4 + 16 + 4 + 8 + 8 + 2 + 2, which is the shortest length the
// SAS shortcut accepts. It therefore passes the length check and goes generic only because its
// text would lose bytes.
constexpr const char *SasGuid = "D487DDB4-008B-11D9-AFDC-001083FFCA4D";

// One node and the way it must be shown. Both tables below use it: the generic nodes and the
// neighbouring nodes that keep their keyword. Whatever the verdict, the text must parse back into
// Node.
struct ROUND_TRIP_CASE {
  const char *Name;
  B Node;
  // Tells why a node is generic: its type has no row, its bytes fail the row's checks, or the
  // keyword text would drop something. PciWithExtraByte is the last kind: its body 01 02 03 has a
  // third byte that Pci(0x2,0x1) could not show.
  NODE_VERDICT Verdict;
  // When null, only the verdict and the parsed bytes are checked, so the case does not fix the
  // spelling of the text.
  const char *Text = nullptr;  // the generic text, where the case names it
  // Needed where the shortcut itself is what loses bytes. PcAnsiWithData carries one byte after
  // the GUID, for which VenPcAnsi() has no place, while the plain VenMsg form could show it.
  bool AllowShortcuts = false;
};

// Lets GoogleTest print the case name in its messages instead of a dump of the struct's bytes.
std::ostream &operator<<(std::ostream &Out, const ROUND_TRIP_CASE &Case) {
  return Out << Case.Name;
}

// Nodes shown in the generic form, whose text must parse back into the very same bytes.
const ROUND_TRIP_CASE GenericCases[] = {
    {"HardwareWithoutRow", MakeNode(1, 0x20, B().U8(1).U8(0xFE)), NODE_WITHOUT_ROW},
    {"AcpiWithoutRow", MakeNode(2, 9, B()), NODE_WITHOUT_ROW},
    {"MessagingSeven", MakeNode(3, 7, B().U32(0xDEADBEEF)), NODE_WITHOUT_ROW},
    {"MediaWithoutRow", MakeNode(4, 0x10, B().Fill(3, 0x5A)), NODE_WITHOUT_ROW},
    {"BbsWithoutRow", MakeNode(5, 2, B().U8(0)), NODE_WITHOUT_ROW},
    {"OtherType", MakeNode(0x42, 0x99, B().U16(0x1234)), NODE_WITHOUT_ROW},
    {"ShortPci", MakeNode(1, 1, B().U8(3)), NODE_FAILS_CHECKS},
    {"UnterminatedFilePath", MakeNode(4, 4, B().Utf16(u"ab", false)), NODE_FAILS_CHECKS},
    {"UnterminatedAcpiEx",
     MakeNode(2, 2, B().U32(0x0A0341D0).U32(0).U32(0).Ascii("A").Ascii("B", false)),
     NODE_FAILS_CHECKS},
    {"ShortIscsi", MakeNode(3, 19, B().U16(0).U16(0).U64(1)), NODE_FAILS_CHECKS},
    // Nodes that fit their renderer, but whose keyword text cannot hold all of their bytes.
    {"PciWithExtraByte", MakeNode(1, 1, B().U8(1).U8(2).U8(3)), NODE_TEXT_LOSES_BYTES,
     "HardwarePath(0x1,010203)"},
    {"Ipv4WithoutGatewayAndMask", MakeNode(3, 12, B().Fill(8, 1).U16(0).U16(0).U16(6).U8(0)),
     NODE_TEXT_LOSES_BYTES, "Msg(0xC,010101010101010100000000060000)"},
    {"AtaController2", MakeNode(3, 1, B().U8(2).U8(0).U16(1)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x1,02000100)"},
    {"AtaDrive7", MakeNode(3, 1, B().U8(1).U8(7).U16(0)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x1,01070000)"},
    {"FibreReserved", MakeNode(3, 3, B().U32(0x55).U64(0x1122).U64(3)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x3,5500000022110000000000000300000000000000)"},
    {"FibreExReserved", MakeNode(3, 21, B().U32(1).Fill(8, 0xAB).Fill(8, 0xCD)),
     NODE_TEXT_LOSES_BYTES, "Msg(0x15,01000000ABABABABABABABABCDCDCDCDCDCDCDCD)"},
    {"I1394Reserved", MakeNode(3, 4, B().U32(0x80000000).U64(0x1234)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x4,000000803412000000000000)"},
    {"UartReserved", MakeNode(3, 14, B().U32(2).U64(115200).U8(8).U8(1).U8(1)),
     NODE_TEXT_LOSES_BYTES, "Msg(0xE,0200000000C2010000000000080101)"},
    {"UartParity6", MakeNode(3, 14, B().U32(0).U64(9600).U8(8).U8(6).U8(1)), NODE_TEXT_LOSES_BYTES,
     "Msg(0xE,000000008025000000000000080601)"},
    {"UartStopBits4", MakeNode(3, 14, B().U32(0).U64(9600).U8(7).U8(2).U8(4)),
     NODE_TEXT_LOSES_BYTES, "Msg(0xE,000000008025000000000000070204)"},
    {"OffsetReserved", MakeNode(4, 8, B().U32(1).U64(0x1000).U64(0x1FFF)), NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x8,010000000010000000000000FF1F000000000000)"},
    {"AcpiNumericHid", MakeNode(2, 1, B().U32(0x12345678).U32(0)), NODE_TEXT_LOSES_BYTES,
     "AcpiPath(0x1,7856341200000000)"},
    {"AcpiExHidBit15",
     MakeNode(2, 2, B().U32(0x0A03C1D0).U32(0).U32(0).Ascii("").Ascii("").Ascii("")),
     NODE_TEXT_LOSES_BYTES, "AcpiPath(0x2,D0C1030A0000000000000000000000)"},
    {"AcpiExpNumericUid",
     MakeNode(2, 2, B().U32(0x0A0341D0).U32(5).U32(0).Ascii("").Ascii("PCI0").Ascii("")),
     NODE_TEXT_LOSES_BYTES, "AcpiPath(0x2,D041030A050000000000000000504349300000)"},
    {"AcpiExCommaInString",
     MakeNode(2, 2, B().U32(0x0A0341D0).U32(0).U32(0).Ascii("A,B").Ascii("").Ascii("")),
     NODE_TEXT_LOSES_BYTES, "AcpiPath(0x2,D041030A0000000000000000412C42000000)"},
    {"AcpiExByteAfterStrings",
     MakeNode(2, 2, B().U32(0x0A0341D0).U32(0).U32(0).Ascii("").Ascii("").Ascii("").U8(7)),
     NODE_TEXT_LOSES_BYTES, "AcpiPath(0x2,D041030A000000000000000000000007)"},
    {"AcpiAdrPartAddress", MakeNode(2, 3, B().U32(1).U16(2)), NODE_TEXT_LOSES_BYTES,
     "AcpiPath(0x3,010000000200)"},
    {"PcAnsiWithData", MakeNode(3, 10, B().Guid("E0C14753-F9BE-11D2-9A0C-0090273FC14D").U8(1)),
     NODE_TEXT_LOSES_BYTES, "Msg(0xA,5347C1E0BEF9D2119A0C0090273FC14D01)", true},
    {"FlowControlMap5", MakeNode(3, 10, B().Guid(FlowControlGuid).U32(5)), NODE_TEXT_LOSES_BYTES,
     "Msg(0xA,9D9A49372F54894CA02635DA142094E405000000)", true},
    {"SasVendorNoTopology",
     MakeNode(3, 10, B().Guid(SasGuid).U32(0).U64(1).U64(2).U16(0x0030).U16(0)),
     NODE_TEXT_LOSES_BYTES,
     "Msg(0xA,B4DD87D48B00D911AFDC001083FFCA4D000000000100000000000000020000000000000030000000)",
     true},
    {"SasExOneByteTopologyWithBay", MakeNode(3, 22, B().Fill(16, 1).U16(0x0301).U16(0)),
     NODE_TEXT_LOSES_BYTES, "Msg(0x16,0101010101010101010101010101010101030000)"},
    {"MacBeyondSixBytes", MakeNode(3, 11, B().Fill(6, 0xAA).Fill(25).U8(0x11).U8(1)),
     NODE_TEXT_LOSES_BYTES,
     "Msg(0xB,AAAAAAAAAAAA000000000000000000000000000000000000000000000000001101)"},
    {"Ipv4RemotePort", MakeNode(3, 12, B().Fill(8).U16(0).U16(80).U16(6).U8(0).Fill(8)),
     NODE_TEXT_LOSES_BYTES, "Msg(0xC,0000000000000000000050000600000000000000000000)"},
    {"Ipv4StaticFlag2", MakeNode(3, 12, B().Fill(12).U16(17).U8(2).Fill(8)), NODE_TEXT_LOSES_BYTES,
     "Msg(0xC,0000000000000000000000001100020000000000000000)"},
    {"Ipv6LocalPort", MakeNode(3, 13, B().Fill(32).U16(546).U16(0).U16(17).U8(0).U8(64).Fill(16)),
     NODE_TEXT_LOSES_BYTES,
     "Msg(0xD,"
     "000000000000000000000000000000000000000000000000000000000000000022020000110000400000000000000"
     "0000000000000000000)"},
    {"Ipv6Origin3", MakeNode(3, 13, B().Fill(36).U16(6).U8(3).U8(0).Fill(16)),
     NODE_TEXT_LOSES_BYTES,
     "Msg(0xD,"
     "000000000000000000000000000000000000000000000000000000000000000000000000060003000000000000000"
     "0000000000000000000)"},
    {"UsbWwidNulInSerial",
     MakeNode(3, 16, B().U16(0).U16(0x1234).U16(1).Utf16(u"A").Utf16(u"B", false)),
     NODE_TEXT_LOSES_BYTES, "Msg(0x10,000034120100410000004200)"},
    {"IscsiLoginBit0", MakeNode(3, 19, B().U16(0).U16(0x0001).Fill(10).Ascii("t")),
     NODE_TEXT_LOSES_BYTES, "Msg(0x13,00000100000000000000000000007400)"},
    {"IscsiProtocol2", MakeNode(3, 19, B().U16(2).U16(0).Fill(10).Ascii("t")),
     NODE_TEXT_LOSES_BYTES, "Msg(0x13,02000000000000000000000000007400)"},
    {"IscsiCommaInName", MakeNode(3, 19, B().U16(0).U16(0).Fill(10).Ascii("a,b")),
     NODE_TEXT_LOSES_BYTES, "Msg(0x13,0000000000000000000000000000612C6200)"},
    {"DnsWithoutServer", MakeNode(3, 31, B().U8(0)), NODE_TEXT_LOSES_BYTES, "Msg(0x1F,00)"},
    {"DnsIpv4SlotTail", MakeNode(3, 31, B().U8(0).U32(0x0100000A).Fill(11).U8(9)),
     NODE_TEXT_LOSES_BYTES, "Msg(0x1F,000A000001000000000000000000000009)"},
    {"DnsFamily2", MakeNode(3, 31, B().U8(2).Fill(15).U8(1)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x1F,0200000000000000000000000000000001)"},
    {"UriNul", MakeNode(3, 24, B().Ascii("a:b")), NODE_TEXT_LOSES_BYTES, "Msg(0x18,613A6200)"},
    {"UriComma", MakeNode(3, 24, B().Ascii("a,b", false)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x18,612C62)"},
    {"WiFiByteAfterNul", MakeNode(3, 28, B().Ascii("net").U8(7).Fill(28)), NODE_TEXT_LOSES_BYTES,
     "Msg(0x1C,6E6574000700000000000000000000000000000000000000000000000000000000)"},
    {"HdPartitionFormat", MakeNode(4, 1, B().U32(1).U64(0x800).U64(0x1000).Fill(16, 2).U8(1).U8(2)),
     NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x1,0100000000080000000000000010000000000000020202020202020202020202020202020102)"},
    {"HdMbrSignatureTail",
     MakeNode(4, 1, B().U32(1).U64(0x800).U64(0x1000).U32(0xABCD).Fill(11).U8(5).U8(1).U8(1)),
     NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x1,0100000000080000000000000010000000000000CDAB00000000000000000000000000050101)"},
    {"FilePathEmpty", MakeNode(4, 4, B().Utf16(u"")), NODE_TEXT_LOSES_BYTES, "MediaPath(0x4,0000)"},
    {"FilePathTrailingBlank", MakeNode(4, 4, B().Utf16(u"a ")), NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x4,610020000000)"},
    {"FilePathSlash", MakeNode(4, 4, B().Utf16(u"a/b")), NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x4,61002F0062000000)"},
    {"FilePathLikeAKeyword", MakeNode(4, 4, B().Utf16(u"a(1)")), NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x4,61002800310029000000)"},
    {"FilePathCharacterAfterNul", MakeNode(4, 4, B().Utf16(u"a").U16(0x62)), NODE_TEXT_LOSES_BYTES,
     "MediaPath(0x4,610000006200)"},
    {"BbsCommaInDescription", MakeNode(5, 1, B().U16(2).U16(0).Ascii("a,b")), NODE_TEXT_LOSES_BYTES,
     "BbsPath(0x1,02000000612C6200)"},
    {"BbsLoneParenthesis", MakeNode(5, 1, B().U16(2).U16(0).Ascii("a)")), NODE_TEXT_LOSES_BYTES,
     "BbsPath(0x1,02000000612900)"},
    {"EndInstanceWithData", MakeNode(0x7F, 1, B().U8(0)), NODE_TEXT_LOSES_BYTES,
     "Path(0x7F,0x1,00)"},
};

// The node's text, with the verdict and the text the case names, parses back into the node.
class GenericRoundTrip : public SimFirmwareTest,
                         public ::testing::WithParamInterface<ROUND_TRIP_CASE> {};

// Renders one node, checks how it was shown, then parses the text and compares bytes. For
// MessagingSeven the value 0xDEADBEEF is stored as EF BE AD DE, so the generic text lists the
// digits in that order and the parser must put them back unchanged.
TEST_P(GenericRoundTrip, TextParsesBackIntoTheSameNode) {
  const ROUND_TRIP_CASE &Case = GetParam();
  auto Buffer = Case.Node.Copy();
  CHAR16 *Text = nullptr;
  NODE_VERDICT Verdict;
  // Display-only must stay off, because that form may leave fields out, as it does for the start
  // and size of a CDROM node, and such a text cannot give the bytes back.
  ASSERT_EQ(DevicePathNodeToText((const EFI_DEVICE_PATH_PROTOCOL *)Buffer.get(), Case.Node.Size(),
                                 FALSE, Case.AllowShortcuts ? TRUE : FALSE, &Text, &Verdict),
            EFI_SUCCESS);
  // Checked apart from the round trip, which alone proves too little: a node wrongly shown in the
  // generic form would still parse back into the same bytes.
  EXPECT_EQ(Verdict, Case.Verdict);
  if (Case.Text != nullptr) {
    size_t Length = 0;
    while (Text[Length] != 0) Length++;
    EXPECT_EQ(NarrowText(Text, Length), Case.Text);
  }
  TEXT_TO_PATH_RESULT Result;
  EFI_DEVICE_PATH_PROTOCOL *Parsed = TextToDeviceNode(Text, &Result);
  // Stops here on a refused text, since the header of the parsed node is read next. The parser's
  // message tells what it objected to.
  ASSERT_NE(Parsed, nullptr) << Result.Message;
  const UINT8 *Bytes = (const UINT8 *)Parsed;
  // The length comes from the parsed node's own header, and the comparison covers that header too.
  // A wrong type, subtype or Length therefore fails as surely as a wrong body byte.
  EXPECT_EQ(std::vector<uint8_t>(Bytes, Bytes + DevicePathNodeLength(Parsed)), Case.Node.Bytes());
  // The parsed node and the text are two separate pool blocks owned by the caller, so each is
  // freed, and only after the last use of its bytes.
  FreeBootPool(Parsed);
  FreeBootPool(Text);
}

// The suite is instantiated twice, here and for the keyword nodes. The two prefixes must differ,
// or the names of the instantiations would clash.
INSTANTIATE_TEST_SUITE_P(Cases, GenericRoundTrip, ::testing::ValuesIn(GenericCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Nodes next to those cases whose keyword text does hold every byte, and stays.
const ROUND_TRIP_CASE KeywordCases[] = {
    {"FilePathWithParentheses", MakeNode(4, 4, B().Utf16(u"\\EFI\\a(1,2)\\b.efi")), NODE_RENDERED,
     "\\EFI\\a(1,2)\\b.efi"},
    {"FilePathWithInnerBlank", MakeNode(4, 4, B().Utf16(u"\\a b.efi")), NODE_RENDERED, "\\a b.efi"},
    {"BbsDescriptionWithParentheses",
     MakeNode(5, 1, B().U16(2).U16(0).Ascii("VirtScsi(0,3,0) Disk")), NODE_RENDERED,
     "BBS(HD,VirtScsi(0,3,0) Disk,0x0)"},
    {"UriWithCommaInParentheses", MakeNode(3, 24, B().Ascii("http://h/a(b,c)", false)),
     NODE_RENDERED, "Uri(http://h/a(b,c))"},
    {"SasExTwoByteTopology", MakeNode(3, 22, B().Fill(16, 1).U16(0x0302).U16(0)), NODE_RENDERED,
     "SasEx(0x0101010101010101,0x0101010101010101,0x0,SAS,Internal,Direct,0x4)"},
    {"UsbWwidUnterminatedSerial",
     MakeNode(3, 16, B().U16(0).U16(0x1234).U16(1).Utf16(u"AB", false)), NODE_RENDERED,
     "UsbWwid(0x1234,0x1,0x0,\"AB\")"},
    {"AtaSecondarySlave", MakeNode(3, 1, B().U8(1).U8(1).U16(2)), NODE_RENDERED,
     "Ata(Secondary,Slave,0x2)"},
};

// These cases guard against falling back too eagerly. The URI a,b goes generic, but a comma inside
// parentheses keeps the Uri keyword. A one-byte SAS topology cannot show its second byte, while
// 0x0302 declares two bytes and its second byte 3 is printed as 0x4. A USB serial with a NUL
// inside goes generic, while one that merely lacks its terminator stays.
INSTANTIATE_TEST_SUITE_P(KeywordCases, GenericRoundTrip, ::testing::ValuesIn(KeywordCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace

namespace {

// Adds nothing to the base fixture but a suite name of its own for the test of a whole path.
class PathRoundTrip : public SimFirmwareTest {};

// Every field these renderers print reads back into the same bytes.
TEST_F(PathRoundTrip, RenderedPathParsesBackIntoTheSameBytes) {
  // Shared by the vendor, media, firmware and hard drive nodes. Its value selects no keyword of
  // its own, so it is printed in full wherever it occurs.
  const char *Guid = "61984EAE-5D17-458B-9292-7C7D0CBD0903";
  B Path;
  // Builds three instances divided by two end-of-instance nodes. The values are chosen so that the
  // keyword texts can hold them: the first field of the Offset node is 0, for instance, because a
  // 1 there has no place in the text and would turn the node generic.
  Path.Node(2, 1, B().U32(0x0A0341D0).U32(0))
      .Node(1, 1, B().U8(2).U8(0x1F))
      .Node(1, 2, B().U8(1))
      .Node(1, 3, B().U32(11).U64(0x1000).U64(0x1FFF))
      .Node(1, 4, B().Guid(Guid).U8(0xAB).U8(0xCD))
      .Node(1, 5, B().U32(7))
      .Node(1, 6, B().U8(1).U64(0xCA2))
      .Node(2, 1, B().U32(0x0C0941D0).U32(1))
      .Node(2, 2, B().U32(0x0A0841D0).U32(1).U32(0x0A0341D0).Ascii("AB").Ascii("EF").Ascii("CD"))
      .Node(2, 3, B().U32(1).U32(0x20))
      .EndInstance()
      .Node(4, 1, B().U32(2).U64(0x800).U64(0x100000).Guid(Guid).U8(2).U8(2))
      .Node(4, 2, B().U32(1).U64(0x10).U64(0x20))
      .Node(4, 3, B().Guid(Guid))
      .Node(4, 5, B().Guid(Guid))
      .Node(4, 7, B().Guid(Guid))
      .Node(4, 6, B().Guid(Guid))
      .Node(4, 8, B().U32(0).U64(0x100).U64(0x1FF))
      .Node(
          4, 9,
          B().U64(0x180000000).U64(0x1800FFFFF).Guid("77AB535A-45FC-624B-5560-F7B281D1F96E").U16(3))
      .Node(4, 4, B().Utf16(u"\\EFI\\BOOT\\BOOTX64.EFI"))
      .EndInstance()
      .Node(5, 1, B().U16(7).U16(0x10).Ascii("Net"))
      .EndPath();
  auto Buffer = Path.Copy();
  CHAR16 *Text = nullptr;
  UINT32 Findings = 0;
  ASSERT_EQ(
      DevicePathToText(Buffer.get(), Path.Size(), FALSE, FALSE, &Text, &Findings, nullptr, nullptr),
      EFI_SUCCESS);
  // Without this check the test could pass for the wrong reason, because a node in the generic
  // form also parses back into its bytes. Zero findings show that every node went through its own
  // renderer.
  EXPECT_EQ(Findings, 0u);
  TEXT_TO_PATH_RESULT Result;
  // Reads the separators as well as the nodes: each comma must become an end-of-instance node
  // again, and the final End node, which has no text, must be added by the parser.
  EFI_DEVICE_PATH_PROTOCOL *Parsed = TextToDevicePath(Text, &Result);
  ASSERT_NE(Parsed, nullptr) << Result.Message;
  std::vector<uint8_t> Bytes;
  const UINT8 *Start = (const UINT8 *)Parsed;
  // The parser returns a pointer without a size, so the length is found by walking from node to
  // node. The walk has no other bound and relies on the parsed path being closed by an End node.
  for (size_t Offset = 0;;) {
    const auto *Node = (const EFI_DEVICE_PATH_PROTOCOL *)(Start + Offset);
    // Advanced before the type is tested, so that when the End node is found Offset already lies
    // past it and its 4 bytes are included in the copy.
    Offset += DevicePathNodeLength(Node);
    // The subtype must be tested too: the end-of-instance nodes share type 0x7F, and stopping at
    // the first one would compare only the first of the three instances.
    if (Node->Type == 0x7F && Node->SubType == 0xFF) {
      Bytes.assign(Start, Start + Offset);
      break;
    }
  }
  size_t Length = 0;
  while (Text[Length] != 0) Length++;
  // Adds the text to the failure message, since two differing byte lists hardly show which node
  // was misread.
  EXPECT_EQ(Bytes, Path.Bytes()) << NarrowText(Text, Length);
  FreeBootPool(Parsed);
  FreeBootPool(Text);
}

}  // namespace
