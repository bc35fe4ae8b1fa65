// The node builder and the shared builders behind the generic, vendor and PNP keywords.
#pragma once

#include "uefi.h"

// A zero-filled node of Length bytes with its header set, or null.
EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length);
EFI_DEVICE_PATH_PROTOCOL *ParseGenericNode(UINT8 Type, CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(CHAR16 *ParameterText, UINT8 Type, UINT8 SubType);
UINT32 TextToEisaId(const CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePnpAcpiNode(CHAR16 *ParameterText, UINT32 ProductNumber);
