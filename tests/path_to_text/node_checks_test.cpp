// SPDX-License-Identifier: MIT
// The length check of the hardware, ACPI, vendor, media, BBS and end rows: a node of the
// shortest accepted Length renders through its row without a read past its end (the node
// sits in a heap block of exactly that size), and one byte less is refused. The messaging
// rows have their own table next to their renderers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicepath/path_to_text.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sim_firmware_test.h"

namespace {

using B = DevicePathBytes;

struct MINIMUM_CASE {
  const char *Name;
  uint8_t Type;
  uint8_t SubType;
  size_t MinimumLength;  // one past the last field the renderer reads, text NULs included
  bool AllowShortcuts;
  B Head;  // the first body bytes; zeros fill the rest (empty texts end there)
  // What the shortest node is shown as: an empty file path fits its renderer, but its text
  // (none) cannot hold it.
  NODE_VERDICT Shortest = NODE_RENDERED;
};

constexpr const char *FlowControlGuid = "37499A9D-542F-4C89-A026-35DA142094E4";
constexpr const char *SasGuid = "D487DDB4-008B-11D9-AFDC-001083FFCA4D";

const MINIMUM_CASE MinimumCases[] = {
    {"Pci", 1, 1, 6, false, B()},
    {"PcCard", 1, 2, 5, false, B()},
    {"MemoryMapped", 1, 3, 24, false, B()},
    {"HardwareVendor", 1, 4, 20, true, B()},
    {"Ctrl", 1, 5, 8, false, B()},
    {"Bmc", 1, 6, 13, false, B()},
    {"Acpi", 2, 1, 12, false, B().U32(0x41D0)},
    {"AcpiExThreeEmptyStrings", 2, 2, 19, false, B()},
    {"AcpiAdr", 2, 3, 8, false, B()},
    {"MessagingVendor", 3, 10, 20, true, B()},
    {"UartFlowControlShortcut", 3, 10, 24, true, B().Guid(FlowControlGuid)},
    {"UartFlowControlWithoutShortcuts", 3, 10, 20, false, B().Guid(FlowControlGuid)},
    {"SasShortcut", 3, 10, 44, true, B().Guid(SasGuid)},
    {"SasWithoutShortcuts", 3, 10, 20, false, B().Guid(SasGuid)},
    {"HardDrive", 4, 1, 42, false, B()},
    {"Cdrom", 4, 2, 24, false, B()},
    {"MediaVendor", 4, 3, 20, true, B()},
    {"FilePathEmpty", 4, 4, 6, false, B(), NODE_TEXT_LOSES_BYTES},
    {"FilePathOneCharacter", 4, 4, 8, false, B().Utf16(u"a", false)},
    {"MediaProtocol", 4, 5, 20, false, B()},
    {"FvFile", 4, 6, 20, false, B()},
    {"Fv", 4, 7, 20, false, B()},
    {"Offset", 4, 8, 24, false, B()},
    {"RamDisk", 4, 9, 38, false, B()},
    {"BbsEmptyDescription", 5, 1, 9, false, B()},
    {"EndOfInstance", 0x7F, 1, 4, false, B()},
};

std::ostream &operator<<(std::ostream &Out, const MINIMUM_CASE &Case) { return Out << Case.Name; }

// The head cut or zero-filled to Length - 4 body bytes.
B NodeOfLength(const MINIMUM_CASE &Case, size_t Length) {
  std::vector<uint8_t> Body = Case.Head.Bytes();
  Body.resize(Length - 4, 0);
  return B().NodeWithLength(Case.Type, Case.SubType, Length, B().Raw(Body));
}

class RowMinimumLength : public SimFirmwareTest,
                         public ::testing::WithParamInterface<MINIMUM_CASE> {};

TEST_P(RowMinimumLength, ShortestNodeRendersThroughItsRowAndOneByteLessDoesNot) {
  const MINIMUM_CASE &Case = GetParam();
  const B Shortest = NodeOfLength(Case, Case.MinimumLength);
  ASSERT_EQ(Shortest.Size(), Case.MinimumLength);
  auto Buffer = Shortest.Copy();
  const auto *Node = (const EFI_DEVICE_PATH_PROTOCOL *)Buffer.get();
  EXPECT_EQ(CheckDevicePathNode(Node, Shortest.Size(), Case.AllowShortcuts), Case.Shortest);
  for (BOOLEAN DisplayOnly : {FALSE, TRUE}) {
    CHAR16 *Text = nullptr;
    NODE_VERDICT Verdict;
    ASSERT_EQ(DevicePathNodeToText(Node, Shortest.Size(), DisplayOnly, Case.AllowShortcuts, &Text,
                                   &Verdict),
              EFI_SUCCESS);
    EXPECT_EQ(Verdict, Case.Shortest);
    FreeBootPool(Text);
  }

  if (Case.MinimumLength == 4) return;
  const B Shorter = NodeOfLength(Case, Case.MinimumLength - 1);
  auto ShorterBuffer = Shorter.Copy();
  EXPECT_EQ(CheckDevicePathNode((const EFI_DEVICE_PATH_PROTOCOL *)ShorterBuffer.get(),
                                Shorter.Size(), Case.AllowShortcuts),
            NODE_FAILS_CHECKS);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowMinimumLength, ::testing::ValuesIn(MinimumCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
