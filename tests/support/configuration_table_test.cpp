// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "i2c/controller_instance.h"
#include "i2c/driver_entry.h"
#include "support/support.h"
#include "tests/common/driver_environment.h"

namespace {

// Checks how tables are found by GUID in the firmware's configuration table, how the HOB list
// pointer is cached, and what the image entry point leaves in the driver's globals. Each test
// gives the simulated firmware a list of entries, then compares the pointers it gets back. The
// four ints serve only as distinct addresses; their values are not read.
int HobA, HobB, Dxe, Other;
constexpr EFI_GUID OTHER_GUID = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// Same first half as the HOB list GUID: a match must compare both halves.
constexpr EFI_GUID HOB_LOOKALIKE_GUID = {
    0x7739F24C, 0x93D7, 0x11D4, {0x9A, 0x3A, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4E}};

class ConfigurationTableTest : public DriverEnvironment {
 protected:
  ConfigurationTableTest() { CaptureFirmwareTables(); }
};

TEST_F(ConfigurationTableTest, EmptyTableFindsNothingAndClearsTheOutput) {
  // Starts out non-null, so that the clearing on failure can be seen.
  VOID *Table = &Other;
  EXPECT_EQ(FindConfigurationTable(&EFI_HOB_LIST_GUID, &Table), EFI_NOT_FOUND);
  EXPECT_EQ(Table, nullptr);
  EXPECT_EQ(FindHobList(), nullptr);
}

TEST_F(ConfigurationTableTest, FirstMatchingEntryWinsAndBothHalvesCount) {
  // The two entries ahead of the match would be returned by a search that takes the first entry or
  // compares half a GUID; the last one would be returned by a search that keeps going.
  Firmware.SetConfigurationTable({{OTHER_GUID, &Other},
                                  {HOB_LOOKALIKE_GUID, &Other},
                                  {EFI_HOB_LIST_GUID, &HobA},
                                  {EFI_HOB_LIST_GUID, &HobB}});
  VOID *Table = nullptr;
  EXPECT_EQ(FindConfigurationTable(&EFI_HOB_LIST_GUID, &Table), EFI_SUCCESS);
  EXPECT_EQ(Table, &HobA);
  Table = &Other;
  EXPECT_EQ(FindConfigurationTable(&DXE_SERVICES_TABLE_GUID, &Table), EFI_NOT_FOUND);
  EXPECT_EQ(Table, nullptr);
}

TEST_F(ConfigurationTableTest, HobListIsCachedOnceFound) {
  Firmware.SetConfigurationTable({{EFI_HOB_LIST_GUID, &HobA}});
  EXPECT_EQ(FindHobList(), &HobA);
  // The firmware now offers another list, so getting HobA again shows that the answer came from
  // the cache.
  Firmware.SetConfigurationTable({{EFI_HOB_LIST_GUID, &HobB}});
  EXPECT_EQ(FindHobList(), &HobA);
  EXPECT_EQ(HobList, &HobA);
}

TEST_F(ConfigurationTableTest, FailedHobLookupIsRetriedLater) {
  // A null result must not be cached, or the list installed next would go unseen.
  EXPECT_EQ(FindHobList(), nullptr);
  Firmware.SetConfigurationTable({{EFI_HOB_LIST_GUID, &HobB}});
  EXPECT_EQ(FindHobList(), &HobB);
}

TEST_F(ConfigurationTableTest, StartUpCapturesTablesAndRunsTheDriverEntry) {
  // Hob and Dxe are the pointers expected in the globals after start-up, null where Entries has no
  // such table.
  struct CASE {
    const char *Name;
    std::vector<EFI_CONFIGURATION_TABLE> Entries;
    void *Hob, *Dxe;
  };
  const CASE Cases[] = {
      {"NoEntries", {}, nullptr, nullptr},
      {"Both", {{DXE_SERVICES_TABLE_GUID, &Dxe}, {EFI_HOB_LIST_GUID, &HobA}}, &HobA, &Dxe},
      {"HobOnly", {{EFI_HOB_LIST_GUID, &HobB}}, &HobB, nullptr},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The globals outlive a case: without the reset, HobOnly could still see the &HobA cached by
    // Both.
    ResetDriverGlobals();
    Firmware.SetConfigurationTable(Case.Entries);
    EXPECT_EQ(ImageEntryPoint(nullptr, Firmware.SystemTable()), EFI_SUCCESS);
    EXPECT_EQ(SystemTablePointer, Firmware.SystemTable());
    EXPECT_EQ(BootServicesTable, Firmware.BootServices());
    EXPECT_EQ(HobList, Case.Hob);
    EXPECT_EQ(DxeServicesTable, Case.Dxe);
    EXPECT_NE(ControllerInstances, nullptr) << "the driver entry ran";
  }
}

}  // namespace
