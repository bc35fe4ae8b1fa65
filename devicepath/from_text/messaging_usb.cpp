// SPDX-License-Identifier: MIT
// The USB class node of every USB class keyword, and the USB world-wide-ID node.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

// An empty parameter is the field's wildcard, all bits set.
UINTN ValueOrWildcard(const CHAR16 *Parameter, UINTN Wildcard) {
  // Writing the wildcard out has the same effect as leaving the parameter empty: for a byte field,
  // both "0xFF" and "" give 0xFF.
  return ParameterIsEmpty(Parameter) ? Wildcard : TextToUintn(Parameter);
}

// Takes a parameter from the text only when the keyword leaves this byte open. A fixed byte must
// not move Cursor, or the following fields would each read the wrong parameter.
UINT8 ClassByte(CHAR16 **Cursor, UINT8 InText, UINT8 Fixed) {
  if (InText == 0) return Fixed;
  return (UINT8)ValueOrWildcard(NextParameter(Cursor), 0xFF);
}

}  // namespace

// The text holds vendor and product, then the class and subclass if the preset leaves them open,
// then the protocol.
EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                            USB_CLASS_PRESET Preset) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP,
                                                 sizeof(USB_CLASS_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  CHAR16 *Parameters[2];
  // The cursor returned stands after the product ID, where the parameters that vary by keyword
  // begin.
  CHAR16 *Cursor = SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *VendorId = Parameters[0];
  const CHAR16 *ProductId = Parameters[1];
  // These three writes must stay in this order, since each may advance Cursor. With a fixed class
  // 3 and an open subclass, "1,2,5,6" gives vendor 1, product 2, class 3, subclass 5 and protocol
  // 6.
  NODE_WRITE(Node, USB_CLASS_DEVICE_PATH, DeviceClass,
             ClassByte(&Cursor, Preset.ClassInText, Preset.Class));
  NODE_WRITE(Node, USB_CLASS_DEVICE_PATH, DeviceSubClass,
             ClassByte(&Cursor, Preset.SubClassInText, Preset.SubClass));
  NODE_WRITE(Node, USB_CLASS_DEVICE_PATH, DeviceProtocol,
             ValueOrWildcard(NextParameter(&Cursor), 0xFF));
  NODE_WRITE(Node, USB_CLASS_DEVICE_PATH, VendorId, ValueOrWildcard(VendorId, 0xFFFF));
  NODE_WRITE(Node, USB_CLASS_DEVICE_PATH, ProductId, ValueOrWildcard(ProductId, 0xFFFF));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseUsbWwid(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[4];
  SplitParameters(Builder, ParameterText, Parameters, 4);
  const CHAR16 *VendorId = Parameters[0];
  const CHAR16 *ProductId = Parameters[1];
  const CHAR16 *Interface = Parameters[2];
  CHAR16 *Serial = Parameters[3];

  UINTN Count = ParameterTextLength(Serial);
  // The length test keeps a lone quote from counting as both the opening and the closing one. For
  // "AB" in quotes Count goes from 4 to 2, and an empty pair of quotes gives an empty serial
  // number.
  if (Count >= 2 && Serial[0] == u'"' && Serial[Count - 1] == u'"') {
    Serial[Count - 1] = 0;
    Serial++;
    Count -= 2;
  }
  // A serial number longer than the node's Length can count is refused, not cut.
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP,
                         sizeof(USB_WWID_DEVICE_PATH) + sizeof(CHAR16) * Count);
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, USB_WWID_DEVICE_PATH, InterfaceNumber, Interface);
  NODE_WRITE_NUMBER(Builder, Node, USB_WWID_DEVICE_PATH, VendorId, VendorId);
  NODE_WRITE_NUMBER(Builder, Node, USB_WWID_DEVICE_PATH, ProductId, ProductId);
  UINT8 *SerialField = NodeAddress(Node) + sizeof(USB_WWID_DEVICE_PATH);
  for (UINTN Index = 0; Index < Count; Index++) {
    // Written through the unaligned helper because a node built in place can start at any byte of
    // the path. No NUL follows; the node's Length ends the serial number.
    WriteUnaligned16(SerialField + sizeof(CHAR16) * Index, Serial[Index]);
  }
  return Node;
}
