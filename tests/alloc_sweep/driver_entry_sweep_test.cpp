// SPDX-License-Identifier: MIT
// The driver entry with each of its allocations failing in turn: the record block first, then
// the page of every controller whose BAR is unassigned. Runs on the build under test (the host
// build, or the built image when the program runs on it).
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "i2c/controller_instance.h"
#include "include/efi_guids.h"
#include "support/support.h"
#include "tests/alloc_sweep/allocation_sweep.h"
#include "tests/common/driver_environment.h"
#include "tests/common/driver_under_test.h"

namespace {

UINT64 Field(const I2C_CONTROLLER_INSTANCE &Record, size_t Offset) {
  UINT64 Value;
  std::memcpy(&Value, reinterpret_cast<const UINT8 *>(&Record) + Offset, 8);
  return Value;
}

// What one start of the driver left behind.
struct ENTRY_OUTCOME {
  EFI_STATUS Status;
  std::set<unsigned> Published;  // controllers with an installed interface
  size_t Events;
  bool Reached;
};

// Every BAR unassigned (two 32-bit, two 64-bit), so each controller takes a page; PCI
// enumeration is complete, so the entry re-probes too.
ENTRY_OUTCOME StartDriver(uint64_t Failing) {
  ResetDriverGlobals();
  SimFirmware Firmware;
  SimBoard Board;
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    Board.SetFunction(Index, Index % 2 ? Bar64(0) : Bar32(0));
  }
  BoardAttachment Attachment(Board);
  static int EnumerationInterface;
  Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &EnumerationInterface);

  ENTRY_OUTCOME Outcome{};
  {
    InjectedFailure Failure(Firmware, Failing);
    Outcome.Status =
        DriverUnderTest().Start(reinterpret_cast<EFI_HANDLE>(0x1234), Firmware.SystemTable());
    Outcome.Reached = Failure.Reached();
  }
  I2C_CONTROLLER_INSTANCE *ControllerInstances = *DriverUnderTest().Symbols().ControllerInstances;
  Outcome.Events = Firmware.Events().size();
  EXPECT_TRUE(Firmware.Errors().empty());

  const auto Blocks = Firmware.LivePoolBlocks();
  if (Outcome.Status != EFI_SUCCESS) {
    // Nothing at all happened: no block, no page, no interface, no event.
    EXPECT_TRUE(Blocks.empty());
    EXPECT_TRUE(Firmware.PageGrants().empty());
    EXPECT_TRUE(Firmware.Instances(I2C_HOST_PROTOCOL_GUID).empty());
    ResetDriverGlobals();
    return Outcome;
  }
  // The record block is the only pool memory held, and is kept for good.
  EXPECT_EQ(Blocks.size(), 1u);
  if (!Blocks.empty()) EXPECT_EQ(Blocks[0].Address, ControllerInstances);
  for (const auto &Instance : Firmware.Instances(I2C_HOST_PROTOCOL_GUID)) {
    for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
      if (Instance.Interface == &ControllerInstances[Index].Protocol)
        Outcome.Published.insert(Index);
    }
  }
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    SCOPED_TRACE(Index);
    const I2C_CONTROLLER_INSTANCE &Record = ControllerInstances[Index];
    const UINT64 Base = Field(Record, offsetof(I2C_CONTROLLER_INSTANCE, BaseAddress));
    const UINT64 Registers = Field(Record, offsetof(I2C_CONTROLLER_INSTANCE, RegisterBase));
    if (Outcome.Published.count(Index)) EXPECT_NE(Base, 1u);
    // A controller that lost its page at entry gets one at the re-probe but stays
    // unpublished. Either way the operations never see a register block at address 0.
    if (Base != 1) {
      EXPECT_NE(Registers, 0u);
      EXPECT_EQ(Base, Registers);
      EXPECT_EQ(Board.RegisterBlockBase(Index), Registers);
    } else {
      EXPECT_EQ(Board.RegisterBlockBase(Index), 0u);
    }
  }
  ResetDriverGlobals();
  return Outcome;
}

TEST(DriverEntrySweep, EveryFailedAllocationEndsInADocumentedState) {
  const ENTRY_OUTCOME Unfailed = StartDriver(0);
  ASSERT_EQ(Unfailed.Status, EFI_SUCCESS);
  ASSERT_EQ(Unfailed.Published, (std::set<unsigned>{0, 1, 2, 3}));
  EXPECT_EQ(Unfailed.Events, 1u);

  const unsigned Failed = SweepAllocationFailures([&](uint64_t Failing) {
    const ENTRY_OUTCOME Outcome = StartDriver(Failing);
    if (!Outcome.Reached) {
      EXPECT_EQ(Outcome.Status, Unfailed.Status);
      EXPECT_EQ(Outcome.Published, Unfailed.Published);
      return false;
    }
    if (Failing == 1) {
      EXPECT_EQ(Outcome.Status, EFI_OUT_OF_RESOURCES);
      EXPECT_EQ(Outcome.Events, 0u);
    } else {
      // One controller lost its page at driver entry; the others are as without failure.
      EXPECT_EQ(Outcome.Status, EFI_SUCCESS);
      EXPECT_EQ(Outcome.Published.size(), Unfailed.Published.size() - 1);
      EXPECT_EQ(Outcome.Events, 1u);
    }
    return true;
  });
  // The record block and four pages.
  EXPECT_EQ(Failed, 5u);
}

}  // namespace
