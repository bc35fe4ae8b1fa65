// The UEFI names of EFI_STATUS values, for the tool's output.
#pragma once

#include <string>

#include "include/uefi.h"

// "EFI_SUCCESS", "EFI_DEVICE_ERROR", ...; unknown codes as hexadecimal.
std::string StatusName(EFI_STATUS Status);
