// Parsers of the bus messaging nodes: generic, ATA, SCSI, Fibre Channel, 1394, USB, I2O,
// InfiniBand, logical unit and SATA.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "support/support.h"

namespace {

constexpr PARAMETER_WORD AtaControllerWords[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr PARAMETER_WORD AtaDriveWords[] = {{u"Master", 0}, {u"Slave", 1}};

UINTN WordOrNumber(const PARAMETER_WORD (&Words)[2], const CHAR16 *Parameter) {
  UINTN Value;
  return FindParameterWord(Words, Parameter, &Value) ? Value : TextToUintn(Parameter);
}

// "Fibre" and "FibreEx" share a layout; the extended node stores its numbers byte-reversed.
EFI_DEVICE_PATH_PROTOCOL *ParseFibreNode(CHAR16 *ParameterText, UINT8 SubType, BOOLEAN Reversed) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *WorldWideName = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, SubType, 24);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  UINT64 Name = 0;
  UINT64 Unit = 0;
  TextToUint64(WorldWideName, &Name);
  TextToUint64(Lun, &Unit);
  if (Reversed) {
    WriteReversed64(Bytes + 8, Name);
    WriteReversed64(Bytes + 16, Unit);
  } else {
    WriteUnaligned64(Bytes + 8, Name);
    WriteUnaligned64(Bytes + 16, Unit);
  }
  return Node;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMsg(CHAR16 *ParameterText) {
  return ParseGenericNode(MESSAGING_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAta(CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 1, 8);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  CHAR16 *Cursor = ParameterText;
  Bytes[4] = (UINT8)WordOrNumber(AtaControllerWords, NextParameter(&Cursor));
  Bytes[5] = (UINT8)WordOrNumber(AtaDriveWords, NextParameter(&Cursor));
  WriteUnaligned16(Bytes + 6, (UINT16)TextToUintn(NextParameter(&Cursor)));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseScsi(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Target = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 2, 8);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned16(Bytes + 4, (UINT16)TextToUintn(Target));
  WriteUnaligned16(Bytes + 6, (UINT16)TextToUintn(Lun));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFibre(CHAR16 *ParameterText) {
  return ParseFibreNode(ParameterText, 3, FALSE);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFibreEx(CHAR16 *ParameterText) {
  return ParseFibreNode(ParameterText, 21, TRUE);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseI1394(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Guid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 4, 16);
  if (Node == nullptr) return nullptr;
  WriteUnaligned64((UINT8 *)Node + 8, HexTextToUint64(Guid));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUSB(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *ParentPort = NextParameter(&Cursor);
  const CHAR16 *Interface = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 5, 6);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  Bytes[4] = (UINT8)TextToUintn(ParentPort);
  Bytes[5] = (UINT8)TextToUintn(Interface);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseI2O(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Target = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 6, 8);
  if (Node == nullptr) return nullptr;
  WriteUnaligned32((UINT8 *)Node + 4, (UINT32)TextToUintn(Target));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseInfiniband(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Flags = NextParameter(&Cursor);
  const CHAR16 *PortGid = NextParameter(&Cursor);
  const CHAR16 *ServiceId = NextParameter(&Cursor);
  const CHAR16 *TargetPortId = NextParameter(&Cursor);
  const CHAR16 *DeviceId = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 9, 48);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned32(Bytes + 4, (UINT32)TextToUintn(Flags));
  TextToGuidField(PortGid, Bytes + 8);
  const CHAR16 *Numbers[] = {ServiceId, TargetPortId, DeviceId};
  for (UINTN Index = 0; Index < 3; Index++) {
    UINT64 Value = 0;
    TextToUint64(Numbers[Index], &Value);
    WriteUnaligned64(Bytes + 24 + 8 * Index, Value);
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUnit(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Lun = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 17, 5);
  if (Node == nullptr) return nullptr;
  ((UINT8 *)Node)[4] = (UINT8)TextToUintn(Lun);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseSata(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *HbaPort = NextParameter(&Cursor);
  const CHAR16 *MultiplierPort = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, 18, 10);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned16(Bytes + 4, (UINT16)TextToUintn(HbaPort));
  // An absent port-multiplier port means the device is attached directly.
  WriteUnaligned16(Bytes + 6, ParameterIsEmpty(MultiplierPort)
                                  ? (UINT16)0xFFFF
                                  : (UINT16)TextToUintn(MultiplierPort));
  WriteUnaligned16(Bytes + 8, (UINT16)TextToUintn(Lun));
  return Node;
}
