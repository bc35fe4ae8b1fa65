// SPDX-License-Identifier: MIT
// Runs scenarios on each build of the driver: the host build, and the built image loaded by the
// image runner (when this build made one; the sanitizer build does not).
//
// Whole programs: see driver_under_test.h.
//
// One fixture, value-parameterised: a fixture derived
// from DriverBuildEnvironment sees the chosen build's driver under the driver's own names
// (ControllerInstances, ImageEntryPoint, ProbeController, ...), so a host-build scenario turns
// into a two-build one by deriving from it and using TEST_P:
//
//   class ProbeTest : public DriverBuildEnvironment { ... };
//   TEST_P(ProbeTest, ...) { ... }
//   INSTANTIATE_DRIVER_BUILDS(ProbeTest);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/image/driver_back_end.h"
#include "tests/common/driver_environment.h"
#include "tests/common/driver_under_test.h"

// The builds a DriverBuildEnvironment fixture runs on: both (host and image) in the host
// build's programs, none in a program already running as a whole on the image.
std::vector<DRIVER_BUILD> BuiltDriverBuilds();
std::string DriverBuildName(const testing::TestParamInfo<DRIVER_BUILD> &Info);
// The back end of Build; throws when the built image cannot be loaded.
std::unique_ptr<DriverBackEnd> MakeDriverBackEnd(DRIVER_BUILD Build);

#define INSTANTIATE_DRIVER_BUILDS(Fixture)                                         \
  INSTANTIATE_TEST_SUITE_P(Build, Fixture, testing::ValuesIn(BuiltDriverBuilds()), \
                           DriverBuildName);                                       \
  GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Fixture)

class DriverBuildEnvironment : public DriverEnvironment,
                               public testing::WithParamInterface<DRIVER_BUILD> {
 protected:
  DriverBuildEnvironment();

  // Points the chosen build's support globals at the firmware, as start-up does.
  void CaptureFirmwareTables() { Driver->CaptureFirmwareTables(Firmware.SystemTable()); }
  // Starts the chosen build through its ImageEntryPoint on this firmware and board.
  EFI_STATUS StartDriver();
  // The interface the chosen build published for controller Index, or null.
  I2C_HOST_PROTOCOL *PublishedInterface(unsigned Index) const;
  EFI_STATUS ProbeController(I2C_CONTROLLER_INSTANCE *Record, UINTN Index) {
    return Driver->ProbeController(Record, Index);
  }

  std::unique_ptr<DriverBackEnd> Driver;
  // The chosen build's globals and entry points.
  I2C_CONTROLLER_INSTANCE *&ControllerInstances;
  EFI_BOOT_SERVICES *&BootServicesTable;
  EFI_SYSTEM_TABLE *&SystemTablePointer;
  const DRIVER_IMAGE_ENTRY_POINT ImageEntryPoint;
  const EFI_EVENT_NOTIFY PciEnumerationCompleteNotify;
  const I2C_HOST_PROTOCOL &Operations;
};
