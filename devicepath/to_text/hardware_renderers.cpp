// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/nodes/hardware_nodes.h"
#include "devicepath/to_text/node_text.h"

// The text names the device first.
VOID EFIAPI RenderPciNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // The order of this list sets the order in the text, whatever the order of the fields in the
  // node's layout.
  AppendHexFieldsNode(
      Pool, Node, KeywordRow(u"Pci"),
      HexFields(HEX_FIELD(PCI_DEVICE_PATH, Device), HEX_FIELD(PCI_DEVICE_PATH, Function)));
}

// One number, the function; DisplayOnly and AllowShortcuts do not affect it.
VOID EFIAPI RenderPcCardNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"PcCard"),
                      HexFields(HEX_FIELD(PCCARD_DEVICE_PATH, FunctionNumber)));
}

// The memory type comes first, then the address range, in both display and full mode.
VOID EFIAPI RenderMemoryMappedNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                   BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // HEX_FIELD takes layout and field by name, so a field whose width changes in the layout needs
  // no change here, but a reordered list changes the text.
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"MemoryMapped"),
                      HexFields(HEX_FIELD(MEMMAP_DEVICE_PATH, MemoryType),
                                HEX_FIELD(MEMMAP_DEVICE_PATH, StartingAddress),
                                HEX_FIELD(MEMMAP_DEVICE_PATH, EndingAddress)));
}

// The controller number is the whole parameter list.
VOID EFIAPI RenderCtrlNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"Ctrl"),
                      HexFields(HEX_FIELD(CONTROLLER_DEVICE_PATH, ControllerNumber)));
}

// The interface type precedes the base address. Both print as plain numbers, with no words for
// known interface types.
VOID EFIAPI RenderBMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"BMC"),
                      HexFields(HEX_FIELD(BMC_DEVICE_PATH, InterfaceType),
                                HEX_FIELD(BMC_DEVICE_PATH, BaseAddress)));
}
