// SPDX-License-Identifier: MIT
// The keyword parsers of the messaging device path nodes (type 3): buses, storage, vendor and
// serial nodes, USB classes, network addressing and wireless nodes.
#pragma once

#include "devicepath/from_text/node_parsers.h"

// How one USB class keyword fills the class and subclass bytes of the USB class node.
struct USB_CLASS_PRESET {
  UINT8 ClassInText;     // nonzero: the class is read from the text
  UINT8 Class;           // used when ClassInText is zero
  UINT8 SubClassInText;  // nonzero: the subclass is read from the text
  UINT8 SubClass;        // used when SubClassInText is zero
};
static_assert(sizeof(USB_CLASS_PRESET) == 4);

// Builds the USB class node (type 3, subtype 15, length 11) for every USB class keyword.
EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                            USB_CLASS_PRESET Preset);

// The transport protocol of the IP nodes: "UDP" 17, "TCP" 6, otherwise the number.
UINTN TextToNetworkProtocol(const CHAR16 *Parameter);

// Buses and storage.

// Vendor-defined messaging nodes.

// Serial lines.

// USB classes and world-wide IDs.

// Network addressing.

// Wireless.
