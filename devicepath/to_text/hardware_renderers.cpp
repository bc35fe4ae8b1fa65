#include "devicepath/to_text/hardware_renderers.h"

#include "devicepath/to_text/node_fields.h"

// The node stores the function before the device; the text names the device first.
VOID EFIAPI RenderPciNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"Pci(0x%x,0x%x)", (UINTN)NodeField8(Node, 5), (UINTN)NodeField8(Node, 4));
}

VOID EFIAPI RenderPcCardNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"PcCard(0x%x)", (UINTN)NodeField8(Node, 4));
}

VOID EFIAPI RenderMemoryMappedNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                   BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"MemoryMapped(0x%x,0x%lx,0x%lx)", (UINTN)NodeField32(Node, 4),
                 NodeField64(Node, 8), NodeField64(Node, 16));
}

VOID EFIAPI RenderCtrlNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"Ctrl(0x%x)", (UINTN)NodeField32(Node, 4));
}

VOID EFIAPI RenderBMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"BMC(0x%x,0x%lx)", (UINTN)NodeField8(Node, 4), NodeField64(Node, 5));
}
