// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsers.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/acpi_nodes.h"
#include "support/support.h"

namespace {

// Copies a parameter as its low bytes followed by a NUL; returns the byte after the NUL.
UINT8 *StoreNarrowString(UINT8 *Destination, const CHAR16 *Text, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) Destination[Index] = (UINT8)Text[Index];
  Destination[Count] = 0;
  return Destination + Count + 1;
}

// The node moved into a zero-filled block of Size bytes, or null with the node released.
EFI_DEVICE_PATH_PROTOCOL *ResizeNode(EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Size) {
  auto *Moved =
      (EFI_DEVICE_PATH_PROTOCOL *)ReallocateBootPool(DevicePathNodeLength(Node), Size, Node);
  if (Moved == nullptr) FreeBootPool(Node);
  return Moved;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseAcpiEx(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[6];
  SplitParameters(Builder, ParameterText, Parameters, 6);
  const CHAR16 *Hid = Parameters[0];
  const CHAR16 *Cid = Parameters[1];
  const CHAR16 *Uid = Parameters[2];
  const CHAR16 *HidString = Parameters[3];
  const CHAR16 *CidString = Parameters[4];
  const CHAR16 *UidString = Parameters[5];
  const UINTN HidLength = ParameterTextLength(HidString);
  const UINTN CidLength = ParameterTextLength(CidString);
  const UINTN UidLength = ParameterTextLength(UidString);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewSizedDeviceNode(
      Builder, ACPI_DEVICE_PATH, ACPI_EXTENDED_DP,
      sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) + 3 + HidLength + CidLength + UidLength);
  if (Node == nullptr) return nullptr;
  NODE_WRITE(Node, ACPI_EXTENDED_HID_DEVICE_PATH, HID, TextToEisaId(Hid));
  NODE_WRITE_NUMBER(Builder, Node, ACPI_EXTENDED_HID_DEVICE_PATH, UID, Uid);
  NODE_WRITE(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID, TextToEisaId(Cid));
  // The node keeps the strings in the order HID, UID, CID.
  UINT8 *Strings = NodeAddress(Node) + sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  Strings = StoreNarrowString(Strings, HidString, HidLength);
  Strings = StoreNarrowString(Strings, UidString, UidLength);
  StoreNarrowString(Strings, CidString, CidLength);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseAcpiExp(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[3];
  SplitParameters(Builder, ParameterText, Parameters, 3);
  const CHAR16 *Hid = Parameters[0];
  const CHAR16 *Cid = Parameters[1];
  const CHAR16 *UidString = Parameters[2];
  const UINTN UidLength = ParameterTextLength(UidString);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(Builder, ACPI_DEVICE_PATH, ACPI_EXTENDED_DP,
                         sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) + 3 + UidLength);
  if (Node == nullptr) return nullptr;
  NODE_WRITE(Node, ACPI_EXTENDED_HID_DEVICE_PATH, HID, TextToEisaId(Hid));
  const UINT32 CidValue = (Cid[0] == 0 || Cid[0] == u'0') ? 0 : TextToEisaId(Cid);
  NODE_WRITE(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID, CidValue);
  // Empty HID string, the UID string, empty CID string; the zero fill supplies the NULs.
  UINT8 *Strings = NodeAddress(Node) + sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) + 1;
  StoreNarrowString(Strings, UidString, UidLength);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseAcpiAdr(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  // The node is resized as addresses come, so it lives in a block of its own.
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewPoolDeviceNode(ACPI_DEVICE_PATH, ACPI_ADR_DP, sizeof(ACPI_ADR_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  // The block doubles, so the copying stays linear in the number of addresses; at the end the
  // node is moved into a block of its own size.
  UINTN Capacity = sizeof(ACPI_ADR_DEVICE_PATH);
  CHAR16 *Cursor = ParameterText;
  for (UINTN Index = 0;; Index++) {
    const CHAR16 *Address = NextParameter(&Cursor);
    if (Address[0] == 0) break;
    if (Index > 0) {
      const UINTN NewLength = DevicePathNodeLength(Node) + sizeof(UINT32);
      // One address more than the 16-bit Length can hold is refused, not dropped.
      if (NewLength > DEVICE_NODE_LENGTH_LIMIT) {
        FreeBootPool(Node);
        return nullptr;
      }
      if (NewLength > Capacity) {
        Capacity =
            2 * Capacity < DEVICE_NODE_LENGTH_LIMIT ? 2 * Capacity : DEVICE_NODE_LENGTH_LIMIT;
        Node = ResizeNode(Node, Capacity);
        if (Node == nullptr) return nullptr;
      }
      WriteUnaligned16(Node->Length, (UINT16)NewLength);
    }
    WriteUnaligned32(NODE_FIELD_ADDRESS(Node, ACPI_ADR_DEVICE_PATH, ADR) + sizeof(UINT32) * Index,
                     (UINT32)TextToUintn(Address));
  }
  return DevicePathNodeLength(Node) == Capacity ? Node
                                                : ResizeNode(Node, DevicePathNodeLength(Node));
}
