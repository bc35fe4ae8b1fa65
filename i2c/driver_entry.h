// SPDX-License-Identifier: MIT
// The image's entry point, the driver entry it ends in, and the PCI-enumeration notification
// that re-probes the controllers.
#pragma once

#include "include/uefi.h"

// What the firmware calls: fills the support globals (system table, boot services, HOB list,
// DXE services table), then runs I2cDriverEntry, whose status it returns.
extern "C" EFI_STATUS EFIAPI ImageEntryPoint(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

EFI_STATUS I2cDriverEntry();
VOID EFIAPI PciEnumerationCompleteNotify(EFI_EVENT Event, VOID *Context);
