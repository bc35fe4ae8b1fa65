// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/common/driver_environment.h"

namespace {

// Drives the simulated board through the platform's MMIO and counter functions and compares the
// results with the board's own records. Those functions take no board argument, so the fixture
// attaches its board before a test body runs. A test then sets up a PCI function, reads and
// writes, and looks at the trace, the misses or the settled count. The BAR and the command
// register in the configuration window decide where and whether the register block answers.
constexpr uint32_t COMMAND = 0x04, BAR0 = 0x10, BAR1 = 0x14;

class SimBoardTest : public testing::Test {
 protected:
  SimBoardTest() { Board.Attach(); }
  uint64_t Config(unsigned Index, uint32_t Offset) {
    return SimBoard::ConfigAddress(Index) + Offset;
  }
  SimBoard Board;
};

TEST_F(SimBoardTest, AbsentFunctionReadsAllOnesAndIgnoresWrites) {
  Board.SetFunction(1, Bar32(0xFE020000));
  PlatformMmioWrite32(Config(0, BAR0), 0x12345000);
  EXPECT_EQ(PlatformMmioRead16(Config(0, 0)), 0xFFFF);
  EXPECT_EQ(PlatformMmioRead32(Config(0, BAR0)), 0xFFFFFFFFu);
  EXPECT_EQ(PlatformMmioRead8(Config(5, 0)), 0xFF) << "function 5 is not modelled";
  EXPECT_EQ(PlatformMmioRead16(Config(1, 0)), 0x8086);
  EXPECT_TRUE(Board.Misses().empty()) << "the configuration window decodes them";
}

TEST_F(SimBoardTest, BarBehavesAsA4KiBMemoryBar) {
  Board.SetFunction(0, Bar32(0));
  Board.SetFunction(2, Bar64(0));
  PlatformMmioWrite32(Config(0, BAR0), 0xFFFFFFFF);
  // The low 12 bits do not take the write, and the inverse plus one gives the size: ~0xFFFFF000 +
  // 1 = 0x1000.
  EXPECT_EQ(PlatformMmioRead32(Config(0, BAR0)), 0xFFFFF000u) << "size probe: 4 KiB";
  PlatformMmioWrite32(Config(0, BAR1), 0xFFFFFFFF);
  EXPECT_EQ(PlatformMmioRead32(Config(0, BAR1)), 0u) << "no BAR1 beside a 32-bit BAR0";
  PlatformMmioWrite32(Config(2, BAR0), 0xFFFFFFFF);
  EXPECT_EQ(PlatformMmioRead32(Config(2, BAR0)), 0xFFFFF004u) << "64-bit type bits stay";
  PlatformMmioWrite32(Config(2, BAR1), 0x3);
  // BAR1 is the upper half of the 64-bit address, so it stores the value as written, with no size
  // or type bits.
  EXPECT_EQ(PlatformMmioRead32(Config(2, BAR1)), 0x3u);
}

TEST_F(SimBoardTest, RegisterBlockDecodesAtTheBarOnlyWhileMemorySpaceIsEnabled) {
  Board.SetFunction(0, Bar32(0xFE020000));
  EXPECT_EQ(PlatformMmioRead32(0xFE020000), 0xFFFFFFFFu) << "decoding off at power-on";
  ASSERT_EQ(Board.Misses().size(), 1u);
  // 0x06 sets memory space enable, bit 1, and bus master enable, bit 2; the first is what makes
  // the block decode.
  PlatformMmioWrite8(Config(0, COMMAND), 0x06);
  EXPECT_EQ(PlatformMmioRead32(0xFE020000), 0x65u) << "IC_CON of the stand-in";
  PlatformMmioWrite32(0xFE020010, 0xA5);
  EXPECT_EQ(PlatformMmioRead32(0xFE020010), 0xA5u);

  // Moving the BAR moves the controller.
  PlatformMmioWrite32(Config(0, BAR0), 0x7F001000);
  EXPECT_EQ(PlatformMmioRead32(0xFE020010), 0xFFFFFFFFu);
  // Offset 0x10 still holds the value written at the old base, so register contents belong to the
  // controller and not to the address.
  EXPECT_EQ(PlatformMmioRead32(0x7F001010), 0xA5u);
  EXPECT_EQ(Board.Misses().size(), 2u);
  EXPECT_EQ(Board.Trace().back(),
            (BOARD_ACCESS{BOARD_ACCESS::Read, 4, 0x7F001010, 0xA5, BOARD_ACCESS::RegisterBlock}));
}

TEST_F(SimBoardTest, TraceCanBeClearedAndSwitchedOff) {
  PlatformMmioRead32(0x1000);
  EXPECT_EQ(Board.Trace().size(), 1u);
  Board.ClearTrace();
  Board.SetTracing(false);
  PlatformMmioRead32(0x1000);
  EXPECT_TRUE(Board.Trace().empty());
  // One miss came before the clear and one after tracing went off; neither call touches this list.
  EXPECT_EQ(Board.Misses().size(), 2u) << "misses are kept regardless";
  EXPECT_EQ(FormatBoardAccess(Board.Misses()[0]), "R4 0x0000000000001000 -> 0xFFFFFFFF [nothing]");
}

// A device whose state changes with time, or not, as the test says.
class TimedDevice : public RegisterBlockDevice {
 public:
  uint32_t ReadRegister(uint32_t, unsigned) override { return 0; }
  void WriteRegister(uint32_t, unsigned, uint32_t) override {}
  bool ChangesWithTime() const override { return Busy; }
  bool Busy = true;
};

TEST_F(SimBoardTest, CounterReadsStepWhileADeviceIsBusyAndHurryWhileAllAreSettled) {
  Board.SetFunction(0, Bar32(0xFE020000));
  TimedDevice Device;
  Board.SetRegisterBlockDevice(0, &Device);
  Board.Clock().SetTicksPerCounterRead(10);
  uint64_t Last = PlatformReadTimeStampCounter();
  for (int Read = 0; Read < 3; Read++) {
    const uint64_t Now = PlatformReadTimeStampCounter();
    EXPECT_EQ(Now - Last, 10u);
    Last = Now;
  }
  // Settled, each step doubles: a deadline of any length is reached in a few reads.
  Device.Busy = false;
  // The first settled read still takes the base step and doubling starts with the next, so four
  // reads cover 10 + 20 + 40 + 80 = 150 ticks.
  for (uint64_t Step : {10u, 20u, 40u, 80u}) {
    const uint64_t Now = PlatformReadTimeStampCounter();
    EXPECT_EQ(Now - Last, Step);
    Last = Now;
  }
  EXPECT_EQ(Board.SettledReads(), 4u);
  Device.Busy = true;
  // A single busy read puts both the step and the settled count back.
  EXPECT_EQ(PlatformReadTimeStampCounter() - Last, 10u);
  EXPECT_EQ(Board.SettledReads(), 0u);
}

}  // namespace
