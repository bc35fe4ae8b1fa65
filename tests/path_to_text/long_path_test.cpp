// SPDX-License-Identifier: MIT
// Paths whose text is longer than the format engine takes in one call still come out whole, and
// the text pool of a long path never holds more than twice its final text at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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

// Rendered paths of many sizes: Pci nodes (6 bytes, a text of 13 characters with its "/") and
// hardware vendor nodes of up to 65,535 bytes (two digits a byte), their sizes 12 to an octave,
// so that some text ends just past every place where a pool that only doubled had to double
// and held its old buffer and one of twice that, three times the text. The pool's peak (counted
// by the firmware over its live blocks) stays at most twice the final text with its NUL.
TEST_F(LongPathToTextTest, PoolPeakStaysWithinTwiceTheFinalTextAtEverySize) {
  Firmware.SetFreedPool(SimFirmware::FREED_POOL::Released);
  const struct {
    const char *Name;
    size_t From, To;                                         // path bytes, End node left out
    std::function<void(DevicePathBytes &, size_t)> AddNode;  // a node of at most this many bytes
  } Families[] = {
      {"Pci", 16 << 10, 256 << 10,
       [](DevicePathBytes &Path, size_t Room) {
         if (Room >= 6) Path.Node(1, 1, DevicePathBytes().U8(Room % 8).U8(Room % 32));
       }},
      {"VenHw", 128 << 10, 1 << 20,
       [](DevicePathBytes &Path, size_t Room) {
         if (Room >= 20) {
           Path.Node(1, 4,
                     DevicePathBytes()
                         .Guid("01234567-89AB-CDEF-0123-456789ABCDEF")
                         .Fill(std::min<size_t>(Room, 65535) - 20, uint8_t(Room)));
         }
       }},
  };
  for (const auto &Family : Families) {
    for (double Size = double(Family.From); Size <= double(Family.To);
         Size *= std::pow(2.0, 1.0 / 12)) {
      DevicePathBytes Path;
      for (size_t Before = ~size_t(0); Path.Size() != Before;) {
        Before = Path.Size();
        Family.AddNode(Path, size_t(Size) - Path.Size());
      }
      Path.EndPath();
      auto Buffer = Path.Copy();
      CHAR16 *Text = nullptr;
      Firmware.ResetPoolPeak();
      ASSERT_EQ(DevicePathToText(Buffer.get(), Path.Size(), FALSE, FALSE, &Text, nullptr, nullptr,
                                 nullptr),
                EFI_SUCCESS);
      const size_t Peak = Firmware.PeakPoolBytes();
      size_t Count = 0;
      while (Text[Count] != 0) Count++;
      FreeBootPool(Text);
      EXPECT_LE(Peak, 2 * 2 * (Count + 1))
          << Family.Name << ", " << Path.Size() << " bytes: peak " << Peak << " for a text of "
          << 2 * (Count + 1) << " bytes";
    }
  }
}

}  // namespace
