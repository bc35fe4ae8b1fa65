// Renderer of the BIOS boot specification device path node (5, 1).
#pragma once

#include "devicepath/to_text/text_pool.h"

VOID EFIAPI RenderBBSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
