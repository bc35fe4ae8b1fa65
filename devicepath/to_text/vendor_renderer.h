// SPDX-License-Identifier: MIT
// The one renderer of the three vendor-defined node kinds: hardware (1, 4), messaging (3, 10)
// and media (4, 3), with the shortcut forms of well-known messaging vendor GUIDs.
#pragma once

#include "devicepath/to_text/node_renderers.h"

// The Length RenderVendorNode needs for Node, whose Length is at least
// sizeof(VENDOR_DEVICE_PATH): more than that only for the shortcut forms that read fields
// after the GUID (UART flow control, SAS).
UINTN VendorNodeNeededLength(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AllowShortcuts);
