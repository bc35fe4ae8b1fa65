// SPDX-License-Identifier: MIT
#include "tests/common/driver_environment.h"

#include "i2c/controller_instance.h"
#include "support/support.h"
#include "tests/common/driver_builds.h"

// Gives a test a clean start and reports what it left wrong in the firmware. The fixture resets
// the globals before it attaches a board, and on destruction detaches the board before it resets
// them again. Both the reset and the capture of the firmware tables set this program's own globals
// first and then go through DriverUnderTest(), since the build under test may keep its own copies.
void ResetDriverGlobals() {
  SystemTablePointer = nullptr;
  BootServicesTable = nullptr;
  HobList = nullptr;
  DxeServicesTable = nullptr;
  ControllerInstances = nullptr;
  DriverUnderTest().ResetGlobals();
}

::testing::AssertionResult PoolClean(const SimFirmware &Firmware, uint64_t Since) {
  ::testing::AssertionResult Result = ::testing::AssertionSuccess();
  bool Clean = true;
  std::string Report;
  // Since does not filter these: a violation recorded before that allocation still fails the
  // check, while leaks are counted only after it.
  for (const std::string &Error : Firmware.Errors()) {
    Report += "\n  firmware error: " + Error;
    Clean = false;
  }
  for (const SimFirmware::POOL_BLOCK &Block : Firmware.LivePoolBlocksSince(Since)) {
    Report += "\n  leaked block of " + std::to_string(Block.Size) + " bytes (allocation " +
              std::to_string(Block.Serial) + ")";
    Clean = false;
  }
  if (Clean) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pool not clean:" << Report;
}

SimBoard::FUNCTION_CONFIG Bar32(uint64_t Address) {
  SimBoard::FUNCTION_CONFIG Config;
  Config.BarAddress = Address;
  return Config;
}

SimBoard::FUNCTION_CONFIG Bar64(uint64_t Address) {
  SimBoard::FUNCTION_CONFIG Config;
  Config.Bar64 = true;
  Config.BarAddress = Address;
  return Config;
}

SimBoard::FUNCTION_CONFIG AbsentFunction() {
  SimBoard::FUNCTION_CONFIG Config;
  Config.Present = false;
  return Config;
}

DriverEnvironment::DriverEnvironment() : Board(std::make_unique<SimBoard>()) {
  ResetDriverGlobals();
  Board->Attach();
}

DriverEnvironment::~DriverEnvironment() {
  Board->Detach();
  ResetDriverGlobals();
}

void DriverEnvironment::UseDefaultBoard() {
  // The attached board has to be detached before the assignment destroys it. Whatever a test
  // configured on it is lost.
  Board->Detach();
  Board = DefaultBoard();
  Board->Attach();
}

void DriverEnvironment::CaptureFirmwareTables() {
  SystemTablePointer = Firmware.SystemTable();
  BootServicesTable = Firmware.BootServices();
  DriverUnderTest().CaptureFirmwareTables(Firmware.SystemTable());
}
