// SPDX-License-Identifier: MIT
// Paths whose text is longer than the format engine takes in one call still come out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "devicepath/path_to_text.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sim_firmware_test.h"

namespace {

class LongPathToTextTest : public SimFirmwareTest {};

TEST_F(LongPathToTextTest, TwoHundredThousandPciNodesGiveTheWholeText) {
  constexpr size_t Nodes = 200000;
  DevicePathBytes Path;
  for (size_t Index = 0; Index < Nodes; Index++) {
    Path.Node(1, 1, DevicePathBytes().U8(Index % 8).U8(Index % 32));
  }
  Path.EndPath();
  std::string Expected;
  for (size_t Index = 0; Index < Nodes; Index++) {
    if (Index != 0) Expected += '/';
    char Text[24];
    std::snprintf(Text, sizeof Text, "Pci(0x%zX,0x%zX)", Index % 32, Index % 8);
    Expected += Text;
  }
  ASSERT_GT(Expected.size(), TEXT_LENGTH_LIMIT * 2);

  auto Buffer = Path.Copy();
  CHAR16 *Text = nullptr;
  UINT32 Findings = 0xDEAD;
  ASSERT_EQ(
      DevicePathToText(Buffer.get(), Path.Size(), FALSE, FALSE, &Text, &Findings, nullptr, nullptr),
      EFI_SUCCESS);
  ASSERT_NE(Text, nullptr);
  size_t Count = 0;
  while (Text[Count] != 0) Count++;
  const std::string Got = NarrowText(Text, Count);
  FreeBootPool(Text);
  EXPECT_EQ(Findings, 0u);
  ASSERT_EQ(Got.size(), Expected.size());
  EXPECT_TRUE(Got == Expected) << "first difference at "
                               << std::mismatch(Got.begin(), Got.end(), Expected.begin()).first -
                                      Got.begin();
}

}  // namespace
