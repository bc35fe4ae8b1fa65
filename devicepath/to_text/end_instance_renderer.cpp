#include "devicepath/to_text/end_instance_renderer.h"

VOID EFIAPI RenderEndInstanceNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u",");
}
