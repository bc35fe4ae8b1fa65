// Parsers of the vendor-defined messaging nodes: the general form, the terminal types and the
// debug port.
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "support.h"

namespace {

#define MSG_VENDOR_DP 10

// Terminal type GUIDs (UEFI Specification, vendor-defined messaging device path).
constexpr EFI_GUID PcAnsiGuid = {
    0xE0C14753, 0xF9BE, 0x11D2, {0x9A, 0x0C, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
constexpr EFI_GUID Vt100Guid = {
    0xDFA66065, 0xB419, 0x11D3, {0x9A, 0x2D, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
constexpr EFI_GUID Vt100PlusGuid = {
    0x7BAEC70B, 0x57E0, 0x4C76, {0x8E, 0x87, 0x2F, 0x9E, 0x28, 0x08, 0x83, 0x43}};
constexpr EFI_GUID VtUtf8Guid = {
    0xAD15A0D6, 0x8BEC, 0x4ACF, {0xA0, 0x73, 0xD0, 0x1D, 0xE7, 0x7E, 0x2D, 0x88}};
// Debug port device path GUID (UEFI Specification, debug port).
constexpr EFI_GUID DebugPortGuid = {
    0xEBA4E8D2, 0x3858, 0x41EC, {0xA2, 0x81, 0x26, 0x47, 0xBA, 0x96, 0x60, 0xD0}};

// A vendor node whose only content is its GUID; the parameter text is not used.
EFI_DEVICE_PATH_PROTOCOL *NewFixedVendorNode(const EFI_GUID &Guid) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, 20);
  if (Node == nullptr) return nullptr;
  CopyBytes((UINT8 *)Node + 4, &Guid, sizeof(EFI_GUID));
  return Node;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenMsg(CHAR16 *ParameterText) {
  return ParseVendorNode(ParameterText, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenPcAnsi(CHAR16 *ParameterText) {
  return NewFixedVendorNode(PcAnsiGuid);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenVt100(CHAR16 *ParameterText) {
  return NewFixedVendorNode(Vt100Guid);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenVt100Plus(CHAR16 *ParameterText) {
  return NewFixedVendorNode(Vt100PlusGuid);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenUtf8(CHAR16 *ParameterText) {
  return NewFixedVendorNode(VtUtf8Guid);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseDebugPort(CHAR16 *ParameterText) {
  return NewFixedVendorNode(DebugPortGuid);
}
