#include "driver_entry.h"

// Placeholder until the controller records and probe land.
EFI_STATUS I2cDriverEntry() { return EFI_SUCCESS; }
VOID EFIAPI PciEnumerationCompleteNotify(EFI_EVENT Event, VOID *Context) {}
