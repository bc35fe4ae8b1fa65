// SPDX-License-Identifier: MIT
// Renderers of the messaging device path nodes (type 3): buses, storage, serial lines,
// networks and wireless links. The messaging vendor node is rendered by RenderVendorNode.
#pragma once

#include "devicepath/to_text/node_renderers.h"
#include "include/efi_device_path.h"

// Buses, storage and serial lines.

// Networks and wireless links.

// Appends the 16 bytes at Address as eight groups of four hexadecimal digits joined by ":".
VOID AppendIpv6AddressText(TEXT_POOL *Pool, const UINT8 *Address);

// TRUE when Node, one of the messaging nodes above, is long enough for its renderer: Length
// (at least 4, inside the caller's buffer) covers every fixed field the renderer reads and
// the NUL of every text field it prints ends inside the node. FALSE for any other node.
BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length);
