// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "i2c/controller_probe.h"
#include "i2c/driver_entry.h"
#include "i2c/i2c_operations.h"
#include "support/support.h"
#include "tests/common/driver_builds.h"

namespace {

// Where the default board has these two controllers. Controller 1 starts without an address and
// gets the page below, and controller 3 is absent.
constexpr uint64_t CONTROLLER0_BASE = 0xFE020000, CONTROLLER2_BASE = 0x200000000;
constexpr uint64_t ASSIGNED_PAGE = SimFirmware::LOW_PAGE_BASE;

// Runs the whole driver entry on a board with two assigned controllers, one unassigned and one
// absent. Start allocates the records, probes and publishes the controllers and sets up an event
// for the end of PCI enumeration. CompletePciEnumeration then installs the protocol that the event
// waits for, which makes the driver probe again. The tests compare the records, the published
// instances, the number of probes and the state of the event, and change the board or make
// firmware services fail before or between these two steps.
class DriverEntryTest : public DriverBuildEnvironment {
 protected:
  DriverEntryTest() { UseDefaultBoard(); }

  EFI_STATUS Start() {
    // Probe counts taken after Start then cover the driver entry alone.
    Board->ClearTrace();
    return StartDriver();
  }
  void CompletePciEnumeration() {
    Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &EnumerationInterface);
  }
  // Valid only after a successful Start: ControllerInstances is null when the block could not be
  // allocated.
  I2C_CONTROLLER_INSTANCE &Record(unsigned Index) { return ControllerInstances[Index]; }
  std::vector<SimFirmware::PROTOCOL_INSTANCE> Published() const {
    return Firmware.Instances(I2C_HOST_PROTOCOL_GUID);
  }
  // An instance belongs to a controller when its interface pointer is the Protocol member inside
  // that controller's record. The handle is checked on the way, as the record must name the one
  // its instance is installed on.
  bool IsPublished(unsigned Index) {
    for (const auto &Instance : Published()) {
      if (Instance.Interface == &Record(Index).Protocol) {
        EXPECT_TRUE(Instance.Handle == Record(Index).Handle) << "the record holds its handle";
        return true;
      }
    }
    return false;
  }
  // Vendor ID reads: one per probe of a controller.
  unsigned ProbeCount(unsigned Index) const {
    unsigned Count = 0;
    for (const BOARD_ACCESS &Access : Board->Trace()) {
      if (Access.Address == SimBoard::ConfigAddress(Index) && Access.Kind == BOARD_ACCESS::Read &&
          Access.Width == 2) {
        Count++;
      }
    }
    return Count;
  }
  // The reference points into the Events member, which the next call replaces, so it must not be
  // kept across calls. A wrong number of events fails the expectation, and with none at() throws
  // instead of reading past the end.
  const SimFirmware::EVENT_STATE &OnlyEvent() {
    Events = Firmware.Events();
    EXPECT_EQ(Events.size(), 1u);
    return Events.at(0);
  }

  int EnumerationInterface = 0;
  std::vector<SimFirmware::EVENT_STATE> Events;
};

TEST_P(DriverEntryTest, DefaultBoardPublishesThePresentControllersAndArmsTheNotification) {
  ASSERT_EQ(Start(), EFI_SUCCESS);

  // One zero-filled block of four records from the pool, never released.
  const auto Blocks = Firmware.LivePoolBlocks();
  ASSERT_EQ(Blocks.size(), 1u);
  EXPECT_EQ(Blocks[0].Address, ControllerInstances);
  // Four records of 86 bytes each.
  EXPECT_EQ(Blocks[0].Size, 344u);
  EXPECT_EQ(Blocks[0].Type, EfiBootServicesData);

  // The last value is not an address: 1 marks controller 3, whose probe failed.
  const uint64_t Expected[4] = {CONTROLLER0_BASE, ASSIGNED_PAGE, CONTROLLER2_BASE, 1};
  for (unsigned Index = 0; Index < 4; Index++) {
    SCOPED_TRACE(Index);
    I2C_CONTROLLER_INSTANCE &R = Record(Index);
    EXPECT_EQ(std::memcmp(R.Signature, "pi2c", 4), 0);
    EXPECT_EQ(uint32_t(R.RecordVersion), 2u);
    EXPECT_EQ(unsigned(R.ControllerIndex), Index);
    EXPECT_EQ(unsigned(R.BusSpeed), 0u);  // transfers keep their own timing until a speed is set
    EXPECT_EQ(uint32_t(R.Protocol.Revision), 1u);
    EXPECT_TRUE(R.Protocol.GetBaseAddress == Operations.GetBaseAddress);
    EXPECT_TRUE(R.Protocol.GetBusFrequency == Operations.GetBusFrequency);
    EXPECT_TRUE(R.Protocol.SetBusFrequency == Operations.SetBusFrequency);
    EXPECT_TRUE(R.Protocol.Transfer == Operations.Transfer);
    EXPECT_TRUE(R.Protocol.Reset == Operations.Reset);
    EXPECT_TRUE(R.Protocol.SetMode == Operations.SetMode);
    EXPECT_EQ(uint64_t(R.BaseAddress), Expected[Index]);
    EXPECT_EQ(IsPublished(Index), Index != 3);
  }
  EXPECT_TRUE(Record(3).Handle == nullptr);
  // Still the 0 of the zero-filled block, because a failed probe does not write RegisterBase.
  EXPECT_EQ(uint64_t(Record(3).RegisterBase), 0u);
  EXPECT_EQ(Published().size(), 3u);
  EXPECT_EQ(PublishedInterface(0), &Record(0).Protocol);
  EXPECT_EQ(PublishedInterface(3), nullptr);
  EXPECT_EQ(Firmware.Handles().size(), 3u) << "each instance on a handle of its own";
  EXPECT_EQ(Board->RegisterBlockBase(1), ASSIGNED_PAGE) << "controller 1 moved to its page";

  const auto &Event = OnlyEvent();
  EXPECT_EQ(Event.Type, EVT_NOTIFY_SIGNAL);
  EXPECT_EQ(Event.NotifyTpl, TPL_CALLBACK);
  EXPECT_EQ(Event.Notify, PciEnumerationCompleteNotify);
  EXPECT_EQ(Event.Context, nullptr);
  EXPECT_FALSE(Event.Closed);
  ASSERT_EQ(Event.Registrations.size(), 1u);
  EXPECT_TRUE(GuidsEqual(Event.Registrations[0], EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID));
  // The entry signals the event itself, in case enumeration had finished before the driver
  // started. Here the protocol is not installed yet, so the notification leaves the event open for
  // later.
  EXPECT_EQ(Event.NotifyCount, 1u) << "signalled once, did nothing";
  // One probe each shows that this early notification did not probe again.
  for (unsigned Index = 0; Index < 4; Index++) EXPECT_EQ(ProbeCount(Index), 1u);
  // The record block is meant to stay allocated, so it is named here as the one exception.
  EXPECT_TRUE(PoolClean(Firmware, Blocks[0].Serial));
}

TEST_P(DriverEntryTest, EnumerationCompletingLaterReprobesOnceAndClosesTheEvent) {
  ASSERT_EQ(Start(), EFI_SUCCESS);
  Board->ClearTrace();
  CompletePciEnumeration();

  // One notification from the entry's own signal and one from the installation. The second finds
  // the protocol, probes again and closes the event.
  EXPECT_EQ(OnlyEvent().NotifyCount, 2u);
  EXPECT_TRUE(OnlyEvent().Closed);
  for (unsigned Index = 0; Index < 4; Index++) EXPECT_EQ(ProbeCount(Index), 1u);
  // Controller 1's BAR holds its page now: no second page is taken.
  EXPECT_EQ(Firmware.PageGrants().size(), 1u);
  EXPECT_EQ(uint64_t(Record(1).BaseAddress), ASSIGNED_PAGE);
  EXPECT_EQ(Published().size(), 3u);

  // A later installation of the protocol no longer reaches the driver.
  Board->ClearTrace();
  CompletePciEnumeration();
  // The count stays at 2 because the event is closed; with the event still open, this installation
  // would probe all controllers again.
  EXPECT_EQ(OnlyEvent().NotifyCount, 2u);
  EXPECT_TRUE(Board->Trace().empty());
  EXPECT_TRUE(Firmware.Errors().empty());
}

TEST_P(DriverEntryTest, EnumerationAlreadyCompleteReprobesDuringTheEntry) {
  // Installed before the driver starts, so no later installation will announce it; only the
  // entry's own signal can find it.
  CompletePciEnumeration();
  ASSERT_EQ(Start(), EFI_SUCCESS);
  EXPECT_TRUE(OnlyEvent().Closed);
  EXPECT_EQ(OnlyEvent().NotifyCount, 1u);
  // The entry's own probe and the one from the notification, which runs before StartDriver
  // returns.
  for (unsigned Index = 0; Index < 4; Index++) EXPECT_EQ(ProbeCount(Index), 2u);
  EXPECT_EQ(Published().size(), 3u);
}

TEST_P(DriverEntryTest, NoControllerAnswering) {
  Board = std::make_unique<SimBoard>();  // every function absent
  Board->Attach();
  ASSERT_EQ(Start(), EFI_SUCCESS);
  ASSERT_NE(ControllerInstances, nullptr);
  for (unsigned Index = 0; Index < 4; Index++) {
    EXPECT_EQ(unsigned(Record(Index).ControllerIndex), Index);
    EXPECT_TRUE(Record(Index).Handle == nullptr);
    EXPECT_EQ(uint64_t(Record(Index).BaseAddress), 1u);
  }
  EXPECT_TRUE(Published().empty());
  // The event stays open even with nothing published, so the end of enumeration still leads to
  // another probe.
  EXPECT_FALSE(OnlyEvent().Closed);
  EXPECT_EQ(OnlyEvent().Registrations.size(), 1u);
  for (const BOARD_ACCESS &Access : Board->Trace()) EXPECT_EQ(Access.Kind, BOARD_ACCESS::Read);
}

TEST_P(DriverEntryTest, RecordBlockAllocationFailureStopsEverything) {
  // The first allocation is the record block. Without it the entry returns before it touches the
  // board, creates an event or publishes anything.
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(Start(), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(ControllerInstances, nullptr);
  EXPECT_TRUE(Board->Trace().empty());
  EXPECT_TRUE(Firmware.Events().empty());
  EXPECT_TRUE(Published().empty());
  EXPECT_TRUE(PoolClean(Firmware));
}

TEST_P(DriverEntryTest, PublishedControllerFailingItsReprobeStaysPublishedAtBaseAddressOne) {
  ASSERT_EQ(Start(), EFI_SUCCESS);
  // The controller vanishes after it was published. The second probe then changes only its record:
  // BaseAddress becomes 1, RegisterBase keeps the old address, and the protocol stays installed,
  // so its users still reach the operations.
  Board->SetPresent(0, false);
  CompletePciEnumeration();
  EXPECT_EQ(uint64_t(Record(0).BaseAddress), 1u);
  EXPECT_EQ(uint64_t(Record(0).RegisterBase), CONTROLLER0_BASE);
  EXPECT_TRUE(IsPublished(0));
  I2C_HOST_PROTOCOL *Bus0 = PublishedInterface(0);
  ASSERT_NE(Bus0, nullptr);
  UINT64 Address = 0;
  EXPECT_EQ(Bus0->GetBaseAddress(Bus0, &Address), EFI_SUCCESS);
  EXPECT_EQ(Address, 1u) << "the operation reports BaseAddress, not RegisterBase";
  EXPECT_EQ(uint64_t(Record(2).BaseAddress), CONTROLLER2_BASE);
}

TEST_P(DriverEntryTest, ReprobePicksUpWhatEnumerationChanged) {
  ASSERT_EQ(Start(), EFI_SUCCESS);
  Board->ConfigPoke32(0, 0x10, 0xFE050000);  // moved by enumeration
  // The probe goes by the BAR alone, not by the page the record already holds, so a cleared BAR
  // costs a second page. It is the one directly after the first.
  Board->ConfigPoke32(1, 0x10, 0);           // cleared by enumeration: a further page
  CompletePciEnumeration();
  EXPECT_EQ(uint64_t(Record(0).BaseAddress), 0xFE050000u);
  EXPECT_EQ(uint64_t(Record(0).RegisterBase), 0xFE050000u);
  EXPECT_EQ(uint64_t(Record(1).BaseAddress), ASSIGNED_PAGE + EFI_PAGE_SIZE);
  EXPECT_EQ(Firmware.PageGrants().size(), 2u);
  EXPECT_EQ(Board->RegisterBlockBase(1), ASSIGNED_PAGE + EFI_PAGE_SIZE);
}

TEST_P(DriverEntryTest, ControllerAppearingAtTheReprobeStaysUnpublished) {
  ASSERT_EQ(Start(), EFI_SUCCESS);
  // Absent during the entry, present for the second probe. That probe fills in the record but
  // publishes nothing, since publishing is part of the entry only.
  Board->SetFunction(3, Bar32(0xFE040000));
  CompletePciEnumeration();
  EXPECT_EQ(uint64_t(Record(3).BaseAddress), 0xFE040000u);
  EXPECT_FALSE(IsPublished(3));
  EXPECT_EQ(Published().size(), 3u);
}

TEST_P(DriverEntryTest, NoPageLeavesTheUnassignedControllerUnpublished) {
  // Only controller 1 needs a page, so only its probe fails. The entry goes on with the others and
  // still reports success.
  Firmware.SetNoPages();
  ASSERT_EQ(Start(), EFI_SUCCESS);
  EXPECT_EQ(uint64_t(Record(1).BaseAddress), 1u);
  EXPECT_EQ(uint64_t(Record(1).RegisterBase), 0u);
  EXPECT_FALSE(IsPublished(1));
  EXPECT_TRUE(IsPublished(0));
  EXPECT_TRUE(IsPublished(2));
  EXPECT_EQ(Board->RegisterBlockBase(1), 0u);
}

TEST_P(DriverEntryTest, PagesAbove4GbStillGiveThe32BitBarAPageItCanHold) {
  // A page from anywhere would now lie above 4 GiB, and writing its address into the 32-bit BAR
  // would lose the upper half. The BAR must read back the full page address.
  Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
  ASSERT_EQ(Start(), EFI_SUCCESS);
  EXPECT_EQ(uint64_t(Record(1).BaseAddress), ASSIGNED_PAGE);
  EXPECT_EQ(Board->ConfigRead32(1, 0x10), uint32_t(ASSIGNED_PAGE));
  EXPECT_TRUE(IsPublished(1));
}

TEST_P(DriverEntryTest, CreateEventFailureSkipsRegistrationAndSignal) {
  // With no event there is nothing to register or signal, and passing on an invalid event would
  // show up in the firmware's error list. LocateProtocol stays at 0 because the notification never
  // runs.
  Firmware.SetCreateEventFailure(true);
  ASSERT_EQ(Start(), EFI_SUCCESS);
  EXPECT_EQ(Published().size(), 3u);
  EXPECT_EQ(Firmware.Calls().RegisterProtocolNotify, 0u);
  EXPECT_EQ(Firmware.Calls().SignalEvent, 0u);
  EXPECT_EQ(Firmware.Calls().LocateProtocol, 0u);
  EXPECT_TRUE(Firmware.Errors().empty());
}

TEST_P(DriverEntryTest, InstallationFailureIsIgnored) {
  Firmware.SetInstallFailure(true);
  ASSERT_EQ(Start(), EFI_SUCCESS);
  // One attempt for each controller whose probe succeeded: the first failure does not stop the
  // next two, and controller 3 is not tried. The event is set up all the same.
  EXPECT_EQ(Firmware.Calls().InstallMultipleProtocolInterfaces, 3u);
  EXPECT_TRUE(Published().empty());
  EXPECT_EQ(OnlyEvent().Registrations.size(), 1u);
}

INSTANTIATE_DRIVER_BUILDS(DriverEntryTest);

}  // namespace
