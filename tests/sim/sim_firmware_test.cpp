// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/common/driver_environment.h"

namespace {

// Calls the simulated UEFI firmware through its boot services table and then checks its
// bookkeeping: pool state, recorded errors, allocation count and protocol instances. The fixture
// gives each test a fresh firmware, so those records start empty. The memory tests cover bad
// frees, injected failures and page placement, the last also with a board attached whose register
// blocks take up address space. The event tests share one notify function that reports through
// file-scope variables; these outlive a test, so a test that counts runs resets the counter first.
const EFI_GUID ProtocolA = {0xA, 0, 0, {0}}, ProtocolB = {0xB, 0, 0, {0}};

class SimFirmwareTest : public testing::Test {
 protected:
  SimFirmware Firmware;
};

TEST_F(SimFirmwareTest, BadFreesAreRecordedNotFatal) {
  void *Block = nullptr;
  ASSERT_EQ(Firmware.BootServices()->AllocatePool(EfiBootServicesData, 16, &Block), EFI_SUCCESS);
  EXPECT_FALSE(PoolClean(Firmware)) << "a live block is a leak";
  EXPECT_EQ(Firmware.BootServices()->FreePool(Block), EFI_SUCCESS);
  EXPECT_TRUE(PoolClean(Firmware));
  // Only the address is used, as a pointer that AllocatePool did not return.
  int NotPool;
  EXPECT_EQ(Firmware.BootServices()->FreePool(Block), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Firmware.BootServices()->FreePool(&NotPool), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Firmware.Errors().size(), 2u);
  EXPECT_NE(Firmware.Errors()[0].find("twice"), std::string::npos);
  EXPECT_NE(Firmware.Errors()[1].find("unknown"), std::string::npos);
  // No block is live any more, so the two recorded errors alone keep the pool from counting as
  // clean.
  EXPECT_FALSE(PoolClean(Firmware));
}

TEST_F(SimFirmwareTest, FreedPoolIsKeptByDefaultAndReleasedOnRequest) {
  EFI_BOOT_SERVICES *Services = Firmware.BootServices();
  void *Block = nullptr;
  ASSERT_EQ(Services->AllocatePool(EfiBootServicesData, 1000, &Block), EFI_SUCCESS);
  EXPECT_EQ(Services->FreePool(Block), EFI_SUCCESS);
  EXPECT_EQ(Firmware.KeptFreedBytes(), 1000u);

  Firmware.SetFreedPool(SimFirmware::FREED_POOL::Released);
  for (int Round = 0; Round < 64; Round++) {
    ASSERT_EQ(Services->AllocatePool(EfiBootServicesData, 1 << 20, &Block), EFI_SUCCESS);
    EXPECT_EQ(Services->FreePool(Block), EFI_SUCCESS);
  }
  // 64 rounds of 1 MiB would add 64 MiB if freed blocks were still kept. The 1000 bytes are those
  // of the block freed before the switch, which the new mode does not release.
  EXPECT_EQ(Firmware.KeptFreedBytes(), 1000u);
  EXPECT_TRUE(PoolClean(Firmware));
  EXPECT_EQ(Services->FreePool(Block), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Firmware.Errors().size(), 1u);
}

TEST_F(SimFirmwareTest, FailureInjectionCountsPoolAndPages) {
  EFI_BOOT_SERVICES *Services = Firmware.BootServices();
  void *Block;
  EFI_PHYSICAL_ADDRESS Page;
  // The count starts at this call and runs over pool and pages together: the pool request is the
  // first, the page request the second and fails, and the third succeeds again.
  Firmware.FailNthAllocation(2);
  EXPECT_EQ(Services->AllocatePool(EfiBootServicesData, 1, &Block), EFI_SUCCESS);
  EXPECT_EQ(Services->AllocatePages(AllocateAnyPages, EfiBootServicesData, 1, &Page),
            EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Services->AllocatePages(AllocateAnyPages, EfiBootServicesData, 1, &Page), EFI_SUCCESS);
  // Counting starts anew here, so one more request succeeds although three were made before; after
  // it both pool and page requests fail.
  Firmware.FailAllocationsAfter(1);
  EXPECT_EQ(Services->AllocatePool(EfiBootServicesData, 1, &Block), EFI_SUCCESS);
  EXPECT_EQ(Services->AllocatePool(EfiBootServicesData, 1, &Block), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Services->AllocatePages(AllocateAnyPages, EfiBootServicesData, 1, &Page),
            EFI_OUT_OF_RESOURCES);
  // Three requests in each half; the refused ones count too.
  EXPECT_EQ(Firmware.AllocationCount(), 6u);
}

TEST_F(SimFirmwareTest, MaxAddressIsHonoured) {
  // AllocateMaxAddress reads the highest allowed byte address from Page. The limit is offset 0xFFE
  // of the first low page, whose last byte is at 0xFFF, so it misses by one.
  EFI_PHYSICAL_ADDRESS Page = SimFirmware::LOW_PAGE_BASE + EFI_PAGE_SIZE - 2;
  EXPECT_EQ(
      Firmware.BootServices()->AllocatePages(AllocateMaxAddress, EfiBootServicesData, 1, &Page),
      EFI_OUT_OF_RESOURCES)
      << "the page's last byte would lie above the limit";
  Page = 0xFFFFFFFF;
  // This placement is meant for requests without a limit; the limit of 0xFFFFFFFF has to win and
  // bring a low page.
  Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
  EXPECT_EQ(
      Firmware.BootServices()->AllocatePages(AllocateMaxAddress, EfiBootServicesData, 1, &Page),
      EFI_SUCCESS);
  // Getting the first low page also shows that the refused request above used none up.
  EXPECT_EQ(Page, SimFirmware::LOW_PAGE_BASE);
}

TEST_F(SimFirmwareTest, NoPageIsARegisterBlockABarHolds) {
  // Two register blocks preassigned at the first low pages; an absent function claims nothing.
  SimBoard Board;
  Board.SetFunction(0, Bar32(SimFirmware::LOW_PAGE_BASE));
  Board.SetFunction(1, Bar64(SimFirmware::LOW_PAGE_BASE + EFI_PAGE_SIZE));
  SimBoard::FUNCTION_CONFIG Absent = Bar32(SimFirmware::LOW_PAGE_BASE + 3 * EFI_PAGE_SIZE);
  // The BAR still holds an address, so this flag alone decides that the fourth low page stays
  // free.
  Absent.Present = false;
  Board.SetFunction(2, Absent);
  BoardAttachment Attached(Board);
  EFI_BOOT_SERVICES *Services = Firmware.BootServices();
  struct CASE {
    EFI_ALLOCATE_TYPE Type;
    EFI_PHYSICAL_ADDRESS Asked;
    UINTN Pages;
    EFI_STATUS Status;
    EFI_PHYSICAL_ADDRESS Given;
  };
  // The rows share one allocator, so their order counts. The first skips the two pages held by
  // BARs and gets the third; the second gets the fourth, which the absent function names. The last
  // asks for two pages of which only the second touches the configuration window, and the whole
  // range is refused.
  const CASE Cases[] = {
      {AllocateAnyPages, 0, 1, EFI_SUCCESS, SimFirmware::LOW_PAGE_BASE + 2 * EFI_PAGE_SIZE},
      {AllocateAnyPages, 0, 1, EFI_SUCCESS, SimFirmware::LOW_PAGE_BASE + 3 * EFI_PAGE_SIZE},
      {AllocateAddress, SimFirmware::LOW_PAGE_BASE + EFI_PAGE_SIZE, 1, EFI_NOT_FOUND, 0},
      {AllocateAddress, SimBoard::CONFIG_BASE - EFI_PAGE_SIZE, 2, EFI_NOT_FOUND, 0},
  };
  for (const CASE &Case : Cases) {
    // AllocatePages takes the wanted address and returns the given one through the same variable,
    // so the constant row is copied first.
    EFI_PHYSICAL_ADDRESS Page = Case.Asked;
    EXPECT_EQ(Services->AllocatePages(Case.Type, EfiBootServicesData, Case.Pages, &Page),
              Case.Status);
    if (Case.Status == EFI_SUCCESS) EXPECT_EQ(Page, Case.Given);
  }
}

// Only the addresses matter: they serve as two distinct interface pointers, and one of them also
// as the notify context.
int Interface1, Interface2;
unsigned NotifyRuns;
EFI_EVENT LastEvent;
void *LastContext;
VOID EFIAPI CountingNotify(EFI_EVENT Event, VOID *Context) {
  NotifyRuns++;
  LastEvent = Event;
  LastContext = Context;
}

TEST_F(SimFirmwareTest, InstallMultipleTakesEveryPairAndSignalsRegisteredEvents) {
  NotifyRuns = 0;
  EFI_BOOT_SERVICES *Services = Firmware.BootServices();
  EFI_EVENT Event = nullptr;
  ASSERT_EQ(
      Services->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountingNotify, &Interface2, &Event),
      EFI_SUCCESS);
  void *Key = nullptr;
  ASSERT_EQ(Services->RegisterProtocolNotify(&ProtocolB, Event, &Key), EFI_SUCCESS);
  EXPECT_EQ(NotifyRuns, 0u) << "registering does not signal";

  EFI_HANDLE Handle = nullptr;
  ASSERT_EQ(Services->InstallMultipleProtocolInterfaces(&Handle, &ProtocolA, &Interface1,
                                                        &ProtocolB, &Interface2, nullptr),
            EFI_SUCCESS);
  ASSERT_NE(Handle, nullptr);
  // Two protocols were installed but the event is registered for ProtocolB alone, hence one run.
  EXPECT_EQ(NotifyRuns, 1u);
  EXPECT_EQ(LastEvent, Event);
  EXPECT_EQ(LastContext, &Interface2);
  void *Found = nullptr;
  EXPECT_EQ(Services->LocateProtocol(&ProtocolB, nullptr, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, &Interface2);
  EXPECT_EQ(Services->LocateProtocol(&ProtocolB, Key, &Found), EFI_SUCCESS);
  // A registration key hands out each new instance once, and the call before took the only one.
  // The lookup without a key is not used up in this way.
  EXPECT_EQ(Services->LocateProtocol(&ProtocolB, Key, &Found), EFI_NOT_FOUND);
  ASSERT_EQ(Firmware.Instances(ProtocolA).size(), 1u);
  EXPECT_EQ(Firmware.Instances(ProtocolA)[0].Handle, Handle);

  // The same protocol twice on one handle installs nothing.
  EXPECT_EQ(Services->InstallMultipleProtocolInterfaces(&Handle, &ProtocolA, &Interface2, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Firmware.Instances(ProtocolA).size(), 1u);

  EXPECT_EQ(Services->CloseEvent(Event), EFI_SUCCESS);
  // Installs ProtocolB once more, which would signal the event if closing it had left the
  // registration in force.
  Firmware.InstallProtocol(ProtocolB, &Interface1);
  EXPECT_EQ(NotifyRuns, 1u) << "a closed event is not signalled";
  EXPECT_EQ(Services->SignalEvent(Event), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Firmware.Errors().size(), 1u);
}

TEST_F(SimFirmwareTest, SignalRunsTheNotifyAtItsLevelOrWhenTheLevelDrops) {
  NotifyRuns = 0;
  EFI_BOOT_SERVICES *Services = Firmware.BootServices();
  EFI_EVENT Event = nullptr;
  ASSERT_EQ(Services->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountingNotify, nullptr, &Event),
            EFI_SUCCESS);
  EXPECT_EQ(Services->SignalEvent(Event), EFI_SUCCESS);
  EXPECT_EQ(NotifyRuns, 1u);
  // TPL_NOTIFY is above the event's TPL_CALLBACK, so the signal below stays pending and the count
  // does not move.
  const EFI_TPL Old = Services->RaiseTPL(TPL_NOTIFY);
  EXPECT_EQ(Services->SignalEvent(Event), EFI_SUCCESS);
  EXPECT_EQ(NotifyRuns, 1u);
  // Dropping below TPL_CALLBACK runs the pending notify before RestoreTPL returns, so the count
  // can be checked at once.
  Services->RestoreTPL(Old);
  EXPECT_EQ(NotifyRuns, 2u);
  // EVT_NOTIFY_SIGNAL promises a function to run, so creation without one is refused.
  EXPECT_EQ(Services->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, nullptr, nullptr, &Event),
            EFI_INVALID_PARAMETER);
}

}  // namespace
