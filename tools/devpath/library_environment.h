// SPDX-License-Identifier: MIT
// The device path library runs on a simulated firmware's pool, one per command, whose freed
// blocks go back to the host at once.
#pragma once

#include "sim/firmware/sim_firmware.h"

class LIBRARY_ENVIRONMENT {
 public:
  LIBRARY_ENVIRONMENT();
  ~LIBRARY_ENVIRONMENT();
  LIBRARY_ENVIRONMENT(const LIBRARY_ENVIRONMENT &) = delete;
  LIBRARY_ENVIRONMENT &operator=(const LIBRARY_ENVIRONMENT &) = delete;

 private:
  SimFirmware Firmware;
  EFI_SYSTEM_TABLE *SavedSystemTable;
  EFI_BOOT_SERVICES *SavedBootServices;
};
