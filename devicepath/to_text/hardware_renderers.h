// Renderers of the fixed-form hardware device path nodes (type 1). The hardware vendor node
// is rendered by RenderVendorNode.
#pragma once

#include "devicepath/to_text/text_pool.h"

// Declares renderers that share one signature and calling convention, so they can be called
// through the same function pointer type. Each appends one node's text to Pool and returns
// nothing.
VOID EFIAPI RenderPciNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderPcCardNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
// The parameters are the memory type, the starting address and the ending address, in that order.
VOID EFIAPI RenderMemoryMappedNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                   BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderCtrlNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
// The parameters are the interface type, then the base address.
VOID EFIAPI RenderBMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
