// SPDX-License-Identifier: MIT
// The fixed controller locations and the PCI probe that makes a register block reachable.
#pragma once

#include "i2c/controller_instance.h"

#define PCIE_CONFIG_BASE 0xE0000000ull

struct I2C_CONTROLLER_LOCATION {
  UINT64 Reserved;
  UINT64 Bus;
  UINT64 Device;
  UINT64 Function;
};

extern const I2C_CONTROLLER_LOCATION ControllerLocationTable[I2C_CONTROLLER_COUNT];

EFI_STATUS ProbeController(I2C_CONTROLLER_INSTANCE *Record, UINTN Index);
