// Parsers of the USB class and USB world-wide-ID messaging nodes.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "support/support.h"

namespace {

#define MSG_USB_CLASS_DP 15
#define MSG_USB_WWID_DP 16

// An empty parameter is the field's wildcard, all bits set.
UINTN ValueOrWildcard(const CHAR16 *Parameter, UINTN Wildcard) {
  return ParameterIsEmpty(Parameter) ? Wildcard : TextToUintn(Parameter);
}

UINT8 ClassByte(CHAR16 **Cursor, UINT8 InText, UINT8 Fixed) {
  if (InText == 0) return Fixed;
  return (UINT8)ValueOrWildcard(NextParameter(Cursor), 0xFF);
}

constexpr USB_CLASS_PRESET ClassFromText = {1, 0, 1, 0};

constexpr USB_CLASS_PRESET FixedClass(UINT8 Class) { return {0, Class, 1, 0}; }

constexpr USB_CLASS_PRESET FixedClassAndSubClass(UINT8 Class, UINT8 SubClass) {
  return {0, Class, 0, SubClass};
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassNode(CHAR16 *ParameterText, USB_CLASS_PRESET Preset) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, 11);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *VendorId = NextParameter(&Cursor);
  const CHAR16 *ProductId = NextParameter(&Cursor);
  Bytes[8] = ClassByte(&Cursor, Preset.ClassInText, Preset.Class);
  Bytes[9] = ClassByte(&Cursor, Preset.SubClassInText, Preset.SubClass);
  Bytes[10] = (UINT8)ValueOrWildcard(NextParameter(&Cursor), 0xFF);
  WriteUnaligned16(Bytes + 4, (UINT16)ValueOrWildcard(VendorId, 0xFFFF));
  WriteUnaligned16(Bytes + 6, (UINT16)ValueOrWildcard(ProductId, 0xFFFF));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbClass(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, ClassFromText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbAudio(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x01));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbCDCControl(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x02));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbHID(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x03));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbImage(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x06));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbPrinter(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x07));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbMassStorage(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x08));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbHub(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x09));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbCDCData(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x0A));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbSmartCard(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x0B));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbVideo(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0x0E));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbDiagnostic(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0xDC));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbWireless(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClass(0xE0));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbDeviceFirmwareUpdate(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClassAndSubClass(0xFE, 0x01));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbIrdaBridge(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClassAndSubClass(0xFE, 0x02));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbTestAndMeasurement(CHAR16 *ParameterText) {
  return ParseUsbClassNode(ParameterText, FixedClassAndSubClass(0xFE, 0x03));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbWwid(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *VendorId = NextParameter(&Cursor);
  const CHAR16 *ProductId = NextParameter(&Cursor);
  const CHAR16 *Interface = NextParameter(&Cursor);
  CHAR16 *Serial = NextParameter(&Cursor);

  UINTN Count = ParameterTextLength(Serial);
  if (Count >= 2 && Serial[0] == u'"' && Serial[Count - 1] == u'"') {
    Serial[Count - 1] = 0;
    Serial++;
    Count -= 2;
  }
  // A serial number longer than the node's Length can count is refused, not cut.
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, 10 + 2 * Count);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned16(Bytes + 4, (UINT16)TextToUintn(Interface));
  WriteUnaligned16(Bytes + 6, (UINT16)TextToUintn(VendorId));
  WriteUnaligned16(Bytes + 8, (UINT16)TextToUintn(ProductId));
  for (UINTN Index = 0; Index < Count; Index++) {
    WriteUnaligned16(Bytes + 10 + 2 * Index, Serial[Index]);
  }
  return Node;
}
