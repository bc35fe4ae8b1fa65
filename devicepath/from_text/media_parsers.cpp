#include "devicepath/from_text/media_parsers.h"

#include "devicepath/device_path_guids.h"
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/node_builder.h"

namespace {

// Media node subtypes (UEFI Specification, Media Device Path).
constexpr UINT8 MEDIA_HARDDRIVE_DP = 1;
constexpr UINT8 MEDIA_CDROM_DP = 2;
constexpr UINT8 MEDIA_VENDOR_DP = 3;
constexpr UINT8 MEDIA_PROTOCOL_DP = 5;
constexpr UINT8 MEDIA_PIWG_FW_FILE_DP = 6;
constexpr UINT8 MEDIA_PIWG_FW_VOL_DP = 7;
constexpr UINT8 MEDIA_RELATIVE_OFFSET_RANGE_DP = 8;
constexpr UINT8 MEDIA_RAM_DISK_DP = 9;
constexpr UINT8 BBS_BBS_DP = 1;

constexpr UINT8 MBR_TYPE_PCAT = 1;
constexpr UINT8 MBR_TYPE_EFI_PARTITION_TABLE_HEADER = 2;
constexpr UINT8 SIGNATURE_TYPE_MBR = 1;
constexpr UINT8 SIGNATURE_TYPE_GUID = 2;

constexpr PARAMETER_WORD BbsDeviceWords[] = {
    {u"Floppy", 1}, {u"HD", 2}, {u"CDROM", 3}, {u"PCMCIA", 4}, {u"USB", 5}, {u"Network", 6},
};

VOID WriteGuid(UINT8 *Field, const EFI_GUID &Guid) {
  WriteUnaligned32(Field, Guid.Data1);
  WriteUnaligned16(Field + 4, Guid.Data2);
  WriteUnaligned16(Field + 6, Guid.Data3);
  for (UINTN Index = 0; Index < 8; Index++) Field[8 + Index] = Guid.Data4[Index];
}

EFI_DEVICE_PATH_PROTOCOL *ParseGuidNode(CHAR16 *ParameterText, UINT8 SubType) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *GuidText = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MEDIA_DEVICE_PATH, SubType, 20);
  if (Node == nullptr) return nullptr;
  TextToGuidField(GuidText, NodeField(Node, 4));
  return Node;
}

// The RAM-disk node; a null DiskType takes the disk type GUID from the fourth parameter.
EFI_DEVICE_PATH_PROTOCOL *ParseRamDiskNode(CHAR16 *ParameterText, const EFI_GUID *DiskType) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Start = NextParameter(&Cursor);
  const CHAR16 *End = NextParameter(&Cursor);
  const CHAR16 *Instance = NextParameter(&Cursor);
  const CHAR16 *DiskTypeText = DiskType == nullptr ? NextParameter(&Cursor) : nullptr;
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, 38);
  if (Node == nullptr) return nullptr;
  WriteUnaligned64(NodeField(Node, 4), TextToUint64Value(Start));
  WriteUnaligned64(NodeField(Node, 12), TextToUint64Value(End));
  if (DiskType != nullptr) {
    WriteGuid(NodeField(Node, 20), *DiskType);
  } else {
    TextToGuidField(DiskTypeText, NodeField(Node, 20));
  }
  WriteUnaligned16(NodeField(Node, 36), (UINT16)TextToUintn(Instance));
  return Node;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMediaPath(CHAR16 *ParameterText) {
  return ParseGenericNode(MEDIA_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseHD(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Partition = NextParameter(&Cursor);
  const CHAR16 *Format = NextParameter(&Cursor);
  const CHAR16 *Signature = NextParameter(&Cursor);
  const CHAR16 *Start = NextParameter(&Cursor);
  const CHAR16 *Size = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, 42);
  if (Node == nullptr) return nullptr;
  WriteUnaligned32(NodeField(Node, 4), (UINT32)TextToUintn(Partition));
  WriteUnaligned64(NodeField(Node, 8), TextToUint64Value(Start));
  WriteUnaligned64(NodeField(Node, 16), TextToUint64Value(Size));
  if (ParameterIs(Format, u"MBR")) {
    *NodeField(Node, 40) = MBR_TYPE_PCAT;
    *NodeField(Node, 41) = SIGNATURE_TYPE_MBR;
    WriteUnaligned32(NodeField(Node, 24), (UINT32)TextToUintn(Signature));
  } else if (ParameterIs(Format, u"GPT")) {
    *NodeField(Node, 40) = MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
    *NodeField(Node, 41) = SIGNATURE_TYPE_GUID;
    TextToGuidField(Signature, NodeField(Node, 24));
  } else {
    *NodeField(Node, 41) = (UINT8)TextToUintn(Format);
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseCDROM(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *BootEntry = NextParameter(&Cursor);
  const CHAR16 *Start = NextParameter(&Cursor);
  const CHAR16 *Size = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, 24);
  if (Node == nullptr) return nullptr;
  WriteUnaligned32(NodeField(Node, 4), (UINT32)TextToUintn(BootEntry));
  WriteUnaligned64(NodeField(Node, 8), TextToUint64Value(Start));
  WriteUnaligned64(NodeField(Node, 16), TextToUint64Value(Size));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenMedia(CHAR16 *ParameterText) {
  return ParseVendorNode(ParameterText, MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMedia(CHAR16 *ParameterText) {
  return ParseGuidNode(ParameterText, MEDIA_PROTOCOL_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFv(CHAR16 *ParameterText) {
  return ParseGuidNode(ParameterText, MEDIA_PIWG_FW_VOL_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFvFile(CHAR16 *ParameterText) {
  return ParseGuidNode(ParameterText, MEDIA_PIWG_FW_FILE_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseOffset(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Start = NextParameter(&Cursor);
  const CHAR16 *End = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP, 24);
  if (Node == nullptr) return nullptr;
  WriteUnaligned64(NodeField(Node, 8), TextToUint64Value(Start));
  WriteUnaligned64(NodeField(Node, 16), TextToUint64Value(End));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseRamDisk(CHAR16 *ParameterText) {
  return ParseRamDiskNode(ParameterText, nullptr);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVirtualDisk(CHAR16 *ParameterText) {
  return ParseRamDiskNode(ParameterText, &EFI_VIRTUAL_DISK_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVirtualCD(CHAR16 *ParameterText) {
  return ParseRamDiskNode(ParameterText, &EFI_VIRTUAL_CD_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePersistentVirtualDisk(CHAR16 *ParameterText) {
  return ParseRamDiskNode(ParameterText, &EFI_PERSISTENT_VIRTUAL_DISK_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePersistentVirtualCD(CHAR16 *ParameterText) {
  return ParseRamDiskNode(ParameterText, &EFI_PERSISTENT_VIRTUAL_CD_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBbsPath(CHAR16 *ParameterText) {
  return ParseGenericNode(BBS_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBBS(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *DeviceType = NextParameter(&Cursor);
  const CHAR16 *Description = NextParameter(&Cursor);
  const CHAR16 *StatusFlag = NextParameter(&Cursor);
  const UINTN DescriptionLength = ParameterTextLength(Description);
  // A description too long for the 16-bit Length is refused rather than cut.
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(BBS_DEVICE_PATH, BBS_BBS_DP, 9 + DescriptionLength);
  if (Node == nullptr) return nullptr;
  UINTN Type;
  if (!FindParameterWord(BbsDeviceWords, DeviceType, &Type)) Type = TextToUintn(DeviceType);
  WriteUnaligned16(NodeField(Node, 4), (UINT16)Type);
  WriteUnaligned16(NodeField(Node, 6), (UINT16)TextToUintn(StatusFlag));
  CopyLowBytes(NodeField(Node, 8), Description, DescriptionLength);
  return Node;
}
