// SPDX-License-Identifier: MIT
#include "i2c/driver_entry.h"
#include "support/support.h"

// Publishes the firmware's tables through globals before the driver starts, since I2cDriverEntry
// takes no arguments and installs protocols and creates its event through BootServicesTable.
extern "C" EFI_STATUS EFIAPI ImageEntryPoint(EFI_HANDLE ImageHandle,
                                             EFI_SYSTEM_TABLE *SystemTable) {
  (VOID) ImageHandle;  // not kept
  SystemTablePointer = SystemTable;
  BootServicesTable = SystemTable->BootServices;
  FindHobList();
  FindConfigurationTable(&DXE_SERVICES_TABLE_GUID, &DxeServicesTable);
  return I2cDriverEntry();
}
