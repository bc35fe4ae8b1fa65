#include "devicepath/from_text/hardware_parsers.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/node_builder.h"

namespace {

// Hardware node subtypes (UEFI Specification, Hardware Device Path).
constexpr UINT8 HW_PCI_DP = 1;
constexpr UINT8 HW_PCCARD_DP = 2;
constexpr UINT8 HW_MEMMAP_DP = 3;
constexpr UINT8 HW_VENDOR_DP = 4;
constexpr UINT8 HW_CONTROLLER_DP = 5;
constexpr UINT8 HW_BMC_DP = 6;

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePath(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const UINT8 Type = (UINT8)TextToUintn(NextParameter(&Cursor));
  return ParseGenericNode(Type, Cursor);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseHardwarePath(CHAR16 *ParameterText) {
  return ParseGenericNode(HARDWARE_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePci(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Device = NextParameter(&Cursor);
  const CHAR16 *Function = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(HARDWARE_DEVICE_PATH, HW_PCI_DP, 6);
  if (Node == nullptr) return nullptr;
  // The text names the device first; the node stores the function first.
  *NodeField(Node, 4) = (UINT8)TextToUintn(Function);
  *NodeField(Node, 5) = (UINT8)TextToUintn(Device);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePcCard(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Function = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(HARDWARE_DEVICE_PATH, HW_PCCARD_DP, 5);
  if (Node == nullptr) return nullptr;
  *NodeField(Node, 4) = (UINT8)TextToUintn(Function);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMemoryMapped(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *MemoryType = NextParameter(&Cursor);
  const CHAR16 *Start = NextParameter(&Cursor);
  const CHAR16 *End = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, 24);
  if (Node == nullptr) return nullptr;
  WriteUnaligned32(NodeField(Node, 4), (UINT32)TextToUintn(MemoryType));
  WriteUnaligned64(NodeField(Node, 8), TextToUint64Value(Start));
  WriteUnaligned64(NodeField(Node, 16), TextToUint64Value(End));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenHw(CHAR16 *ParameterText) {
  return ParseVendorNode(ParameterText, HARDWARE_DEVICE_PATH, HW_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseCtrl(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Controller = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, 8);
  if (Node == nullptr) return nullptr;
  WriteUnaligned32(NodeField(Node, 4), (UINT32)TextToUintn(Controller));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBMC(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *InterfaceType = NextParameter(&Cursor);
  const CHAR16 *BaseAddress = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(HARDWARE_DEVICE_PATH, HW_BMC_DP, 13);
  if (Node == nullptr) return nullptr;
  *NodeField(Node, 4) = (UINT8)TextToUintn(InterfaceType);
  // Always hexadecimal, prefix or not.
  WriteUnaligned64(NodeField(Node, 5), HexTextToUint64(BaseAddress));
  return Node;
}
