// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/nodes/hardware_nodes.h"
#include "devicepath/to_text/node_text.h"

// The text names the device first.
VOID EFIAPI RenderPciNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  NODE_TEXT Text(Pool, u"Pci(");
  Text.Hex(NODE_READ(Node, PCI_DEVICE_PATH, Device));
  Text.NextHex(NODE_READ(Node, PCI_DEVICE_PATH, Function));
  Text.Close();
}

VOID EFIAPI RenderPcCardNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"PcCard(0x%x)", (UINTN)NODE_READ(Node, PCCARD_DEVICE_PATH, FunctionNumber));
}

VOID EFIAPI RenderMemoryMappedNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                   BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"MemoryMapped(0x%x,0x%lx,0x%lx)",
                 (UINTN)NODE_READ(Node, MEMMAP_DEVICE_PATH, MemoryType),
                 NODE_READ(Node, MEMMAP_DEVICE_PATH, StartingAddress),
                 NODE_READ(Node, MEMMAP_DEVICE_PATH, EndingAddress));
}

VOID EFIAPI RenderCtrlNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"Ctrl(0x%x)",
                 (UINTN)NODE_READ(Node, CONTROLLER_DEVICE_PATH, ControllerNumber));
}

VOID EFIAPI RenderBMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"BMC(0x%x,0x%lx)", (UINTN)NODE_READ(Node, BMC_DEVICE_PATH, InterfaceType),
                 NODE_READ(Node, BMC_DEVICE_PATH, BaseAddress));
}
