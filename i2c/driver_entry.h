// Driver entry and the PCI-enumeration notification that re-probes the controllers.
#pragma once

#include "include/uefi.h"

EFI_STATUS I2cDriverEntry();
VOID EFIAPI PciEnumerationCompleteNotify(EFI_EVENT Event, VOID *Context);
