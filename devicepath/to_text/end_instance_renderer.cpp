// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

// Appends the comma that separates two instances; nothing is read from the node.
VOID EFIAPI RenderEndInstanceNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppendCharacter(Pool, u',');
}
