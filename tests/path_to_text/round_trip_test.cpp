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

struct ROUND_TRIP_CASE {
  const char *Name;
  B Node;
  NODE_VERDICT Verdict;
  const char *Text = nullptr;  // the generic text, where the case names it
};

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
};

class GenericRoundTrip : public SimFirmwareTest,
                         public ::testing::WithParamInterface<ROUND_TRIP_CASE> {};

TEST_P(GenericRoundTrip, TextParsesBackIntoTheSameNode) {
  const ROUND_TRIP_CASE &Case = GetParam();
  auto Buffer = Case.Node.Copy();
  CHAR16 *Text = nullptr;
  NODE_VERDICT Verdict;
  ASSERT_EQ(DevicePathNodeToText((const EFI_DEVICE_PATH_PROTOCOL *)Buffer.get(), Case.Node.Size(),
                                 FALSE, FALSE, &Text, &Verdict),
            EFI_SUCCESS);
  EXPECT_EQ(Verdict, Case.Verdict);
  if (Case.Text != nullptr) {
    size_t Length = 0;
    while (Text[Length] != 0) Length++;
    EXPECT_EQ(NarrowText(Text, Length), Case.Text);
  }
  TEXT_TO_PATH_RESULT Result;
  EFI_DEVICE_PATH_PROTOCOL *Parsed = TextToDeviceNode(Text, &Result);
  ASSERT_NE(Parsed, nullptr) << Result.Message;
  const UINT8 *Bytes = (const UINT8 *)Parsed;
  EXPECT_EQ(std::vector<uint8_t>(Bytes, Bytes + DevicePathNodeLength(Parsed)), Case.Node.Bytes());
  FreeBootPool(Parsed);
  FreeBootPool(Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, GenericRoundTrip, ::testing::ValuesIn(GenericCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace

namespace {

class PathRoundTrip : public SimFirmwareTest {};

// Every field these renderers print reads back into the same bytes.
TEST_F(PathRoundTrip, RenderedPathParsesBackIntoTheSameBytes) {
  const char *Guid = "61984EAE-5D17-458B-9292-7C7D0CBD0903";
  B Path;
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
  EXPECT_EQ(Findings, 0u);
  TEXT_TO_PATH_RESULT Result;
  EFI_DEVICE_PATH_PROTOCOL *Parsed = TextToDevicePath(Text, &Result);
  ASSERT_NE(Parsed, nullptr) << Result.Message;
  std::vector<uint8_t> Bytes;
  const UINT8 *Start = (const UINT8 *)Parsed;
  for (size_t Offset = 0;;) {
    const auto *Node = (const EFI_DEVICE_PATH_PROTOCOL *)(Start + Offset);
    Offset += DevicePathNodeLength(Node);
    if (Node->Type == 0x7F && Node->SubType == 0xFF) {
      Bytes.assign(Start, Start + Offset);
      break;
    }
  }
  size_t Length = 0;
  while (Text[Length] != 0) Length++;
  EXPECT_EQ(Bytes, Path.Bytes()) << NarrowText(Text, Length);
  FreeBootPool(Parsed);
  FreeBootPool(Text);
}

}  // namespace
