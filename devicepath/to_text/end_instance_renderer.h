// Renderer of the end-of-instance node (0x7F, 1): the instance separator.
#pragma once

#include "devicepath/to_text/text_pool.h"

VOID EFIAPI RenderEndInstanceNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
