// SPDX-License-Identifier: MIT
// Media device path nodes (type 4; UEFI Specification, Media Device Path) and the BIOS Boot
// Specification node (type 5).
#pragma once

#include "devicepath/nodes/node_fields.h"

constexpr UINT8 MEDIA_HARDDRIVE_DP = 1;
constexpr UINT8 MEDIA_CDROM_DP = 2;
constexpr UINT8 MEDIA_VENDOR_DP = 3;
constexpr UINT8 MEDIA_FILEPATH_DP = 4;
constexpr UINT8 MEDIA_PROTOCOL_DP = 5;
constexpr UINT8 MEDIA_PIWG_FW_FILE_DP = 6;
constexpr UINT8 MEDIA_PIWG_FW_VOL_DP = 7;
constexpr UINT8 MEDIA_RELATIVE_OFFSET_RANGE_DP = 8;
constexpr UINT8 MEDIA_RAM_DISK_DP = 9;
constexpr UINT8 BBS_BBS_DP = 1;

// Hard drive partition formats and signature kinds.
constexpr UINT8 MBR_TYPE_PCAT = 1;
constexpr UINT8 MBR_TYPE_EFI_PARTITION_TABLE_HEADER = 2;
constexpr UINT8 SIGNATURE_TYPE_MBR = 1;
constexpr UINT8 SIGNATURE_TYPE_GUID = 2;

#pragma pack(push, 1)
struct HARDDRIVE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 PartitionNumber;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
  UINT8 Signature[16];
  UINT8 MBRType;
  UINT8 SignatureType;
};

struct CDROM_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 BootEntry;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
};

// The path name, UTF-16 ending with its NUL, fills the rest of the node.
struct FILEPATH_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
};

// Also the layout of the firmware file (4, 6) and firmware volume (4, 7) nodes.
struct MEDIA_PROTOCOL_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Protocol;
};

struct MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 StartingOffset;
  UINT64 EndingOffset;
};

// Start and end are each two 32-bit halves, low half first: one little-endian 64-bit value.
struct MEDIA_RAM_DISK_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT64 StartingAddress;
  UINT64 EndingAddress;
  EFI_GUID TypeGuid;
  UINT16 Instance;
};

// The description, 8-bit text ending with its NUL, follows.
struct BBS_BBS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 DeviceType;
  UINT16 StatusFlag;
};
#pragma pack(pop)

static_assert(sizeof(HARDDRIVE_DEVICE_PATH) == 42 &&
              offsetof(HARDDRIVE_DEVICE_PATH, PartitionNumber) == 4 &&
              offsetof(HARDDRIVE_DEVICE_PATH, PartitionStart) == 8 &&
              offsetof(HARDDRIVE_DEVICE_PATH, PartitionSize) == 16 &&
              offsetof(HARDDRIVE_DEVICE_PATH, Signature) == 24 &&
              offsetof(HARDDRIVE_DEVICE_PATH, MBRType) == 40 &&
              offsetof(HARDDRIVE_DEVICE_PATH, SignatureType) == 41);
static_assert(sizeof(CDROM_DEVICE_PATH) == 24 && offsetof(CDROM_DEVICE_PATH, BootEntry) == 4 &&
              offsetof(CDROM_DEVICE_PATH, PartitionStart) == 8 &&
              offsetof(CDROM_DEVICE_PATH, PartitionSize) == 16);
static_assert(sizeof(FILEPATH_DEVICE_PATH) == 4);
static_assert(sizeof(MEDIA_PROTOCOL_DEVICE_PATH) == 20 &&
              offsetof(MEDIA_PROTOCOL_DEVICE_PATH, Protocol) == 4);
static_assert(sizeof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH) == 24 &&
              offsetof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, StartingOffset) == 8 &&
              offsetof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, EndingOffset) == 16);
static_assert(sizeof(MEDIA_RAM_DISK_DEVICE_PATH) == 38 &&
              offsetof(MEDIA_RAM_DISK_DEVICE_PATH, StartingAddress) == 4 &&
              offsetof(MEDIA_RAM_DISK_DEVICE_PATH, EndingAddress) == 12 &&
              offsetof(MEDIA_RAM_DISK_DEVICE_PATH, TypeGuid) == 20 &&
              offsetof(MEDIA_RAM_DISK_DEVICE_PATH, Instance) == 36);
static_assert(sizeof(BBS_BBS_DEVICE_PATH) == 8 && offsetof(BBS_BBS_DEVICE_PATH, DeviceType) == 4 &&
              offsetof(BBS_BBS_DEVICE_PATH, StatusFlag) == 6);
