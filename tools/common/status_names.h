// SPDX-License-Identifier: MIT
// A status as the tools show it, from the one list of status names (include/efi_status_names.h).
#pragma once

#include <string>

#include "include/uefi.h"

// The UEFI name: "EFI_SUCCESS", "EFI_DEVICE_ERROR"; a code without one as 0x%016llX.
std::string StatusName(EFI_STATUS Status);
// The words the driver's own format engine gives it (%r): "Device Error", "Time out".
std::string StatusText(EFI_STATUS Status);
