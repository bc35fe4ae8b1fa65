// SPDX-License-Identifier: MIT
// A test fixture running on a fresh simulated firmware with no board: the driver's boot
// services point at it, and at the end of every test no pool block may be left and no
// firmware contract broken.
#pragma once

#include <gtest/gtest.h>

#include "sim/firmware/sim_firmware.h"
#include "support/support.h"
#include "tests/common/driver_builds.h"
#include "tests/common/driver_environment.h"

class SimFirmwareTest : public ::testing::Test, protected DriverUnderTestConverters {
 protected:
  void SetUp() override {
    SavedBootServices = BootServicesTable;
    BootServicesTable = Firmware.BootServices();
    // The same global on the host build; the image's own when the program runs on the image.
    EFI_BOOT_SERVICES *&DriverBootServices = *DriverUnderTest().Symbols().BootServicesTable;
    SavedDriverBootServices = DriverBootServices;
    DriverBootServices = Firmware.BootServices();
  }
  void TearDown() override {
    EXPECT_TRUE(PoolClean(Firmware));
    *DriverUnderTest().Symbols().BootServicesTable = SavedDriverBootServices;
    BootServicesTable = SavedBootServices;
  }

  SimFirmware Firmware;

 private:
  EFI_BOOT_SERVICES *SavedBootServices = nullptr;
  EFI_BOOT_SERVICES *SavedDriverBootServices = nullptr;
};
