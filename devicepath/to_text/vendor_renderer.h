// SPDX-License-Identifier: MIT
// The one renderer of the three vendor-defined node kinds: hardware (1, 4), messaging (3, 10)
// and media (4, 3), with the shortcut forms of well-known messaging vendor GUIDs.
#pragma once

#include "devicepath/to_text/node_renderers.h"

// The Length RenderVendorNode needs for Node, whose Length is at least
// sizeof(VENDOR_DEVICE_PATH): more than that only for the shortcut forms that read fields
// after the GUID (UART flow control, SAS).
UINTN VendorNodeNeededLength(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AllowShortcuts);

// Whether the text RenderVendorNode gives Node, of Length bytes (at least the needed length),
// holds all of its bytes: the generic vendor form does; a shortcut holds no bytes past the
// fields it prints, no flow-control bits but one of its three words, and no SAS topology
// without its text.
BOOLEAN VendorTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                            BOOLEAN AllowShortcuts);
