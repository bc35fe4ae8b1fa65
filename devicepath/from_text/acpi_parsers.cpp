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

namespace {

// The AcpiEx node from the text of AcpiEx (HID, CID, UID, HID string, CID string, UID string) or
// of AcpiExp (HID, CID, UID string: no UID and empty HID and CID strings, and a CID that starts
// with "0" or is empty stands for none).
EFI_DEVICE_PATH_PROTOCOL *ParseAcpiExNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                          BOOLEAN ExpForm) {
  CHAR16 *Parameters[6];
  CHAR16 Empty[1] = {0};
  SplitParameters(Builder, ParameterText, Parameters, ExpForm ? 3 : 6);
  if (ExpForm) {
    Parameters[5] = Parameters[2];
    Parameters[2] = Parameters[3] = Parameters[4] = Empty;
  }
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
  const BOOLEAN NoCid = ExpForm && Cid[0] == u'0';
  NODE_WRITE(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID, NoCid ? 0 : TextToEisaId(Cid));
  // The node keeps the strings in the order HID, UID, CID.
  UINT8 *Strings = NodeAddress(Node) + sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  Strings = StoreNarrowString(Strings, HidString, HidLength);
  Strings = StoreNarrowString(Strings, UidString, UidLength);
  StoreNarrowString(Strings, CidString, CidLength);
  return Node;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseAcpiEx(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseAcpiExNode(Builder, ParameterText, FALSE);
}

EFI_DEVICE_PATH_PROTOCOL *ParseAcpiExp(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseAcpiExNode(Builder, ParameterText, TRUE);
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
