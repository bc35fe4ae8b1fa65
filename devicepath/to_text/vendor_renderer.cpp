// SPDX-License-Identifier: MIT
#include "devicepath/to_text/vendor_renderer.h"

#include "devicepath/device_path_guids.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "devicepath/to_text/hex_bytes_text.h"
#include "devicepath/to_text/sas_topology_text.h"

namespace {

enum VENDOR_SHORTCUT_FORM : UINT8 { VENDOR_FIXED_TEXT, VENDOR_UART_FLOW_CONTROL, VENDOR_SAS };

// The pointer before the narrow fields, so a row has no padding inside it.
struct VENDOR_SHORTCUT {
  EFI_GUID Guid;
  const CHAR16 *Text;   // VENDOR_FIXED_TEXT only
  UINT16 NeededLength;  // the fields the form reads
  VENDOR_SHORTCUT_FORM Form;
};
static_assert(sizeof(VENDOR_SHORTCUT) == 32);

// Compared in this order.
constexpr VENDOR_SHORTCUT VendorShortcuts[] = {
    {EFI_PC_ANSI_GUID, u"VenPcAnsi()", sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT},
    {EFI_VT_100_GUID, u"VenVt100()", sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT},
    {EFI_VT_100_PLUS_GUID, u"VenVt100Plus()", sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT},
    {EFI_VT_UTF8_GUID, u"VenUtf8()", sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT},
    {DEVICE_PATH_MESSAGING_UART_FLOW_CONTROL, nullptr, sizeof(UART_FLOW_CONTROL_DEVICE_PATH),
     VENDOR_UART_FLOW_CONTROL},
    {EFI_SAS_DEVICE_PATH_GUID, nullptr, sizeof(SAS_DEVICE_PATH), VENDOR_SAS},
    {EFI_DEBUGPORT_PROTOCOL_GUID, u"DebugPort()", sizeof(VENDOR_DEVICE_PATH), VENDOR_FIXED_TEXT},
};

struct VENDOR_TYPE_WORD {
  UINT8 Type;
  const CHAR16 *Word;
};

constexpr VENDOR_TYPE_WORD VendorTypeWords[] = {
    {HARDWARE_DEVICE_PATH, u"Hw"}, {MESSAGING_DEVICE_PATH, u"Msg"}, {MEDIA_DEVICE_PATH, u"Media"}};

// Indexed by the low two bits of the flow-control map; 3 has no text.
constexpr const CHAR16 *FlowControlWords[] = {u"None", u"Hardware", u"XonXoff", nullptr};

const VENDOR_SHORTCUT *FindShortcut(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AllowShortcuts) {
  if (Node->Type != MESSAGING_DEVICE_PATH || AllowShortcuts == FALSE) return nullptr;
  const EFI_GUID Guid = NODE_GUID(Node, VENDOR_DEVICE_PATH, Guid);
  for (const VENDOR_SHORTCUT &Shortcut : VendorShortcuts) {
    if (GuidsEqual(Guid, Shortcut.Guid)) return &Shortcut;
  }
  return nullptr;
}

VOID AppendSasForm(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  TextPoolAppend(Pool, u"SAS(0x%lx,0x%lx,0x%x,", NODE_READ(Node, SAS_DEVICE_PATH, SasAddress),
                 NODE_READ(Node, SAS_DEVICE_PATH, Lun),
                 (UINTN)NODE_READ(Node, SAS_DEVICE_PATH, RelativeTargetPort));
  AppendSasTopologyText(Pool, NODE_READ(Node, SAS_DEVICE_PATH, DeviceTopology));
  TextPoolAppend(Pool, u",0x%x)", (UINTN)NODE_READ(Node, SAS_DEVICE_PATH, Reserved));
}

}  // namespace

VOID EFIAPI RenderVendorNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const VENDOR_SHORTCUT *Shortcut = FindShortcut(Node, AllowShortcuts);
  if (Shortcut != nullptr) {
    switch (Shortcut->Form) {
      case VENDOR_FIXED_TEXT:
        TextPoolAppend(Pool, Shortcut->Text);
        return;
      case VENDOR_UART_FLOW_CONTROL: {
        const CHAR16 *Word =
            FlowControlWords[NODE_READ(Node, UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap) & 3];
        if (Word != nullptr) TextPoolAppend(Pool, u"UartFlowCtrl(%s)", Word);
        return;
      }
      case VENDOR_SAS:
        AppendSasForm(Pool, Node);
        return;
    }
  }

  const CHAR16 *TypeWord = u"?";
  for (const VENDOR_TYPE_WORD &Entry : VendorTypeWords) {
    if (Entry.Type == Node->Type) TypeWord = Entry.Word;
  }
  const EFI_GUID Guid = NODE_GUID(Node, VENDOR_DEVICE_PATH, Guid);
  const UINTN Length = DevicePathNodeLength(Node);
  const UINTN DataBytes = Length - sizeof(VENDOR_DEVICE_PATH);
  const UINT8 *Data = NodeAddress(Node) + sizeof(VENDOR_DEVICE_PATH);
  if (DataBytes == 0) {
    TextPoolAppend(Pool, u"Ven%s(%g)", TypeWord, &Guid);
  } else if (DataBytes <= HEX_TEXT_CHUNK_BYTES) {
    CHAR16 Text[2 * HEX_TEXT_CHUNK_BYTES + 1];
    TextPoolAppend(Pool, u"Ven%s(%g,%s)", TypeWord, &Guid, HexBytesText(Text, Data, DataBytes));
  } else {
    TextPoolAppend(Pool, u"Ven%s(%g,", TypeWord, &Guid);
    AppendHexBytes(Pool, Data, DataBytes);
    TextPoolAppend(Pool, u")");
  }
}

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
      return NODE_READ(Node, UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap) <= 2 ? TRUE : FALSE;
    case VENDOR_SAS:
      return SasTopologyHasText(NODE_READ(Node, SAS_DEVICE_PATH, DeviceTopology));
  }
  return FALSE;
}
