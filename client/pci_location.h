// SPDX-License-Identifier: MIT
// Which PCI function a register block belongs to, found the way any client could: the ACPI MCFG
// table names the PCI Express configuration windows, and the function whose memory BAR0 holds
// the address is the one.
#pragma once

#include "include/uefi.h"

struct PCI_LOCATION {
  UINT16 Segment;
  UINT8 Bus;
  UINT8 Device;
  UINT8 Function;
};

// Reads the MCFG table from the firmware's configuration table. FALSE when there is none.
BOOLEAN PciWindowsFound(const EFI_SYSTEM_TABLE *SystemTable);

// The function whose BAR0 decodes Address. FALSE when no function of the windows does.
BOOLEAN FindFunctionByBar0(UINT64 Address, PCI_LOCATION *Location);
