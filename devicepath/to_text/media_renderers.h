// Renderers of the media device path nodes (type 4). The media vendor node is rendered by
// RenderVendorNode.
#pragma once

#include "devicepath/to_text/text_pool.h"

// Declares the functions that turn media device path nodes into text. They share one signature, so
// a caller can treat them alike: the pool to write to, the node to read and two display flags. The
// node is const and the result is VOID, so the pool is the sole channel for the text and no status
// comes back. EFIAPI fixes the calling convention, which every definition and function pointer
// must repeat.
VOID EFIAPI RenderHDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI RenderCDROMNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderMediaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
// The path text itself, no keyword.
VOID EFIAPI RenderFilePathNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderFvNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI RenderFvFileNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderOffsetNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderRamDiskNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
