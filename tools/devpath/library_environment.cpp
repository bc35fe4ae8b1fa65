// SPDX-License-Identifier: MIT
#include "tools/devpath/library_environment.h"

#include "support/support.h"

LIBRARY_ENVIRONMENT::LIBRARY_ENVIRONMENT()
    : SavedSystemTable(SystemTablePointer), SavedBootServices(BootServicesTable) {
  // User input can be of any size: freed pool goes back at once instead of being kept.
  Firmware.SetFreedPool(SimFirmware::FREED_POOL::Released);
  SystemTablePointer = Firmware.SystemTable();
  BootServicesTable = Firmware.BootServices();
}

LIBRARY_ENVIRONMENT::~LIBRARY_ENVIRONMENT() {
  SystemTablePointer = SavedSystemTable;
  BootServicesTable = SavedBootServices;
}
