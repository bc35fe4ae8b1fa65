// SPDX-License-Identifier: MIT
#include "devicepath/to_text/vendor_renderer.h"

#include "devicepath/device_path_guids.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "devicepath/to_text/hex_bytes_text.h"
#include "devicepath/to_text/node_text.h"
#include "devicepath/to_text/sas_topology_text.h"

namespace {

// Writes vendor-defined device path nodes as text, either in a short form chosen by GUID or in a
// generic form of keyword, GUID and hexadecimal data. One lookup by type, flag and GUID serves the
// renderer, the length query and the check of whether the text keeps the node's bytes, so the
// three agree on the form as long as they get the same flag. The needed length has to be checked
// before rendering, because the short forms read their fields without measuring the node.
enum VENDOR_SHORTCUT_FORM : UINT8 { VENDOR_FIXED_TEXT, VENDOR_UART_FLOW_CONTROL, VENDOR_SAS };

struct VENDOR_SHORTCUT {
  EFI_GUID Guid;
  UINT16 NeededLength;  // the fields the form reads
  VENDOR_SHORTCUT_FORM Form;
  UINT8 KeywordRow;  // VENDOR_FIXED_TEXT only: the text is the keyword and "()"
};
// 16 + 2 + 1 + 1 bytes, so a row has no padding; a wider or an added field stops the build here.
static_assert(sizeof(VENDOR_SHORTCUT) == 20);

// Compared in this order.
constexpr VENDOR_SHORTCUT VendorShortcuts[] = {
    {EFI_PC_ANSI_GUID, sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT, KeywordRow(u"VenPcAnsi")},
    {EFI_VT_100_GUID, sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT, KeywordRow(u"VenVt100")},
    {EFI_VT_100_PLUS_GUID, sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT,
     KeywordRow(u"VenVt100Plus")},
    {EFI_VT_UTF8_GUID, sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT, KeywordRow(u"VenUtf8")},
    {DEVICE_PATH_MESSAGING_UART_FLOW_CONTROL, sizeof(UART_FLOW_CONTROL_DEVICE_PATH),
     VENDOR_UART_FLOW_CONTROL, 0},
    {EFI_SAS_DEVICE_PATH_GUID, sizeof(SAS_DEVICE_PATH), VENDOR_SAS, 0},
    {EFI_DEBUGPORT_PROTOCOL_GUID, sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT,
     KeywordRow(u"DebugPort")},
};

// The generic form's keyword row by node type, NODE_KEYWORD_COUNT for the types without one.
constexpr UINT8 VendorKeywordRows[] = {NODE_KEYWORD_COUNT, KeywordRow(u"VenHw"), NODE_KEYWORD_COUNT,
                                       KeywordRow(u"VenMsg"), KeywordRow(u"VenMedia")};

// Null means the generic form: shortcuts are off, the node is not a messaging one, or no row has
// its GUID. Otherwise the pointer is into the constant table, with nothing to release.
const VENDOR_SHORTCUT *FindShortcut(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AllowShortcuts) {
  if (Node->Type != MESSAGING_DEVICE_PATH || AllowShortcuts == FALSE) return nullptr;
  const EFI_GUID Guid = NODE_GUID(Node, VENDOR_DEVICE_PATH, Guid);
  for (const VENDOR_SHORTCUT &Shortcut : VendorShortcuts) {
    if (GuidsEqual(Guid, Shortcut.Guid)) return &Shortcut;
  }
  return nullptr;
}

VOID AppendSasForm(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  TextPoolAppendAscii(Pool, "SAS(0x%lx,0x%lx,0x%x,", NODE_READ(Node, SAS_DEVICE_PATH, SasAddress),
                      NODE_READ(Node, SAS_DEVICE_PATH, Lun),
                      (UINTN)NODE_READ(Node, SAS_DEVICE_PATH, RelativeTargetPort));
  // The columns bring no comma at either end, so the text before them ends in one and the text
  // after starts with one.
  AppendSasTopologyText(Pool, NODE_READ(Node, SAS_DEVICE_PATH, DeviceTopology));
  TextPoolAppendAscii(Pool, ",0x%x)", (UINTN)NODE_READ(Node, SAS_DEVICE_PATH, Reserved));
}

}  // namespace

VOID EFIAPI RenderVendorNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const VENDOR_SHORTCUT *Shortcut = FindShortcut(Node, AllowShortcuts);
  if (Shortcut != nullptr) {
    // Each case returns, so the generic form below is for nodes without a shortcut.
    switch (Shortcut->Form) {
      case VENDOR_FIXED_TEXT:
        TextPoolAppendAscii(Pool, "%s()", RowKeyword(Shortcut->KeywordRow));
        return;
      case VENDOR_UART_FLOW_CONTROL: {
        // The low two bits of the map; 3 has no text.
        const UINT32 Map = NODE_READ(Node, UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap) & 3;
        // With 3 nothing is appended, not even the generic form. Higher bits are already masked
        // off: 5 becomes 1 and prints Hardware.
        if (Map != 3) {
          TextPoolAppendAscii(Pool, "UartFlowCtrl(%s)",
                              Map == 0   ? u"None"
                              : Map == 1 ? u"Hardware"
                                         : u"XonXoff");
        }
        return;
      }
      case VENDOR_SAS:
        AppendSasForm(Pool, Node);
        return;
    }
  }

  // The generic form's keyword by the node's type (the walk gives only these three).
  const UINT8 Row = Node->Type < sizeof(VendorKeywordRows) ? VendorKeywordRows[Node->Type]
                                                           : (UINT8)NODE_KEYWORD_COUNT;
  // NODE_KEYWORD_COUNT is one past the last row, so it must not reach RowKeyword.
  const CHAR16 *Keyword = Row != NODE_KEYWORD_COUNT ? RowKeyword(Row) : u"Ven?";
  const EFI_GUID Guid = NODE_GUID(Node, VENDOR_DEVICE_PATH, Guid);
  const UINTN Length = DevicePathNodeLength(Node);
  // Unsigned, so a Length below 20 would wrap to a huge count; a node of 24 bytes leaves 4 data
  // bytes.
  const UINTN DataBytes = Length - sizeof(VENDOR_DEVICE_PATH);
  const UINT8 *Data = NodeAddress(Node) + sizeof(VENDOR_DEVICE_PATH);
  if (DataBytes == 0) {
    TextPoolAppendAscii(Pool, "%s(%g)", Keyword, &Guid);
  } else if (DataBytes <= HEX_TEXT_CHUNK_BYTES) {
    // Two digits a byte and the NUL.
    CHAR16 Text[2 * HEX_TEXT_CHUNK_BYTES + 1];
    TextPoolAppendAscii(Pool, "%s(%g,%s)", Keyword, &Guid, HexBytesText(Text, Data, DataBytes));
  } else {
    TextPoolAppendAscii(Pool, "%s(%g,", Keyword, &Guid);
    AppendHexBytes(Pool, Data, DataBytes);
    TextPoolAppendCharacter(Pool, u')');
  }
}

// With shortcuts off, a SAS node needs just its header and GUID, its fields then being plain data.
UINTN VendorNodeNeededLength(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AllowShortcuts) {
  const VENDOR_SHORTCUT *Shortcut = FindShortcut(Node, AllowShortcuts);
  return Shortcut != nullptr ? Shortcut->NeededLength : sizeof(VENDOR_DEVICE_PATH);
}

BOOLEAN VendorTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                            BOOLEAN AllowShortcuts) {
  const VENDOR_SHORTCUT *Shortcut = FindShortcut(Node, AllowShortcuts);
  if (Shortcut == nullptr) return TRUE;
  if (Length != Shortcut->NeededLength) return FALSE;
  switch (Shortcut->Form) {
    case VENDOR_FIXED_TEXT:
      return TRUE;
    case VENDOR_UART_FLOW_CONTROL:
      // Not masked here, unlike in the renderer: 5 prints as Hardware, the word for 1, so bit 2
      // would be lost.
      return NODE_READ(Node, UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap) <= 2 ? TRUE : FALSE;
    case VENDOR_SAS:
      return SasTopologyHasText(NODE_READ(Node, SAS_DEVICE_PATH, DeviceTopology));
  }
  return FALSE;
}
