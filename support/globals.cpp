// SPDX-License-Identifier: MIT
#include "support/support.h"

// All four start null; FindHobList also fills HobList on demand.
EFI_SYSTEM_TABLE *SystemTablePointer = nullptr;
EFI_BOOT_SERVICES *BootServicesTable = nullptr;
VOID *HobList = nullptr;
VOID *DxeServicesTable = nullptr;
