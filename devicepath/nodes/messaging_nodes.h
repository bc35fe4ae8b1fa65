// SPDX-License-Identifier: MIT
// Messaging device path nodes for buses, storage links and serial lines (type 3; UEFI
// Specification, Messaging Device Path), with the vendor-GUID forms of UART flow control and
// SAS. The network and wireless nodes are in network_nodes.h.
#pragma once

#include "devicepath/nodes/hardware_nodes.h"

// Pairs subtype numbers with byte-exact layouts, so that code elsewhere can find a field of a
// messaging node by offset and width. The subtype in a node's header selects the layout.
// MSG_VENDOR_DP needs a second step, since UART flow control and SAS share it and differ by GUID.
// The layouts are packed, and the assertions at the end fix their sizes and offsets at compile
// time. Numbers 11 to 13, 19, 20, 24, 27, 28, 30 and 31 are taken in network_nodes.h.
constexpr UINT8 MSG_ATAPI_DP = 1;
constexpr UINT8 MSG_SCSI_DP = 2;
constexpr UINT8 MSG_FIBRECHANNEL_DP = 3;
constexpr UINT8 MSG_1394_DP = 4;
constexpr UINT8 MSG_USB_DP = 5;
constexpr UINT8 MSG_I2O_DP = 6;
constexpr UINT8 MSG_INFINIBAND_DP = 9;
constexpr UINT8 MSG_VENDOR_DP = 10;
constexpr UINT8 MSG_UART_DP = 14;
constexpr UINT8 MSG_USB_CLASS_DP = 15;
constexpr UINT8 MSG_USB_WWID_DP = 16;
constexpr UINT8 MSG_DEVICE_LOGICAL_UNIT_DP = 17;
constexpr UINT8 MSG_SATA_DP = 18;
constexpr UINT8 MSG_FIBRECHANNELEX_DP = 21;
constexpr UINT8 MSG_SASEX_DP = 22;
constexpr UINT8 MSG_NVME_NAMESPACE_DP = 23;
constexpr UINT8 MSG_UFS_DP = 25;
constexpr UINT8 MSG_SD_DP = 26;
constexpr UINT8 MSG_EMMC_DP = 29;

#pragma pack(push, 1)
// Under one-byte packing the fields follow the 4-byte header without padding. NODE_READ and
// NODE_WRITE take both offset and width from these declarations, so changing a field's type also
// changes how many bytes are read or written.
struct ATAPI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 PrimarySecondary;
  UINT8 SlaveMaster;
  UINT16 Lun;
};

struct SCSI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 Pun;
  UINT16 Lun;
};

struct FIBRECHANNEL_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // Takes up bytes 4 to 7, which puts WWN at offset 8; without it both numbers would move down by
  // four.
  UINT32 Reserved;
  UINT64 WWN;
  UINT64 Lun;
};

// Both numbers are stored most significant byte first.
struct FIBRECHANNELEX_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  // A byte array, unlike the integer WWN of the plain Fibre Channel node. NODE_READ would accept
  // its 8 bytes but take them as little-endian: 01 02 03 04 05 06 07 08 would become
  // 0x0807060504030201. Go through NODE_FIELD_ADDRESS to keep the stored order.
  UINT8 WWN[8];
  UINT8 Lun[8];
};

struct F1394_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  // Eight bytes, not an EFI_GUID: NODE_GUID would copy 16 bytes from offset 8 and run past this
  // 16-byte node.
  UINT64 Guid;
};

struct USB_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ParentPortNumber;
  UINT8 InterfaceNumber;
};

struct I2O_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Tid;
};

struct INFINIBAND_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ResourceFlags;
  // NODE_VALUE has no 16-byte form, so NODE_READ on this field does not compile; use its address
  // instead.
  UINT8 PortGid[16];
  UINT64 ServiceId;
  UINT64 TargetPortId;
  UINT64 DeviceId;
};

struct UART_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 BaudRate;
  UINT8 DataBits;
  UINT8 Parity;
  // The last byte of a 19-byte node. A node that follows starts 19 bytes later, so even its 16-bit
  // fields can lie at odd addresses.
  UINT8 StopBits;
};

struct USB_CLASS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 VendorId;
  UINT16 ProductId;
  UINT8 DeviceClass;
  UINT8 DeviceSubClass;
  UINT8 DeviceProtocol;
};

// The serial number, UTF-16 and not necessarily terminated, runs to the node's end.
struct USB_WWID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 InterfaceNumber;
  UINT16 VendorId;
  // The text starts right after this field, at offset 10, so its character count is (Length - 10)
  // / 2: a Length of 26 leaves room for 8 characters.
  UINT16 ProductId;
};

struct DEVICE_LOGICAL_UNIT_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Lun;
};

struct SATA_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 HBAPortNumber;
  UINT16 PortMultiplierPortNumber;
  UINT16 Lun;
};

// A messaging vendor node whose GUID is DEVICE_PATH_MESSAGING_UART_FLOW_CONTROL.
struct UART_FLOW_CONTROL_DEVICE_PATH {
  // Header and GUID together, 20 bytes. The GUID has to be compared before the fields below are
  // given a meaning, because the subtype is the same for any messaging vendor node.
  VENDOR_DEVICE_PATH Vendor;
  UINT32 FlowControlMap;
};

// A messaging vendor node whose GUID is EFI_SAS_DEVICE_PATH_GUID.
struct SAS_DEVICE_PATH {
  VENDOR_DEVICE_PATH Vendor;
  UINT32 Reserved;
  // An integer here, while SASEX_DEVICE_PATH keeps the address as bytes in the opposite order;
  // code for one node cannot be reused unchanged for the other.
  UINT64 SasAddress;
  UINT64 Lun;
  UINT16 DeviceTopology;
  UINT16 RelativeTargetPort;
};

// Address and LUN are stored most significant byte first.
struct SASEX_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // No reserved field comes first, so the address starts at offset 4 and is not 8-byte aligned
  // even in an aligned node.
  UINT8 SasAddress[8];
  UINT8 Lun[8];
  UINT16 DeviceTopology;
  UINT16 RelativeTargetPort;
};

// The EUI-64, a little-endian number, is written most significant byte first.
struct NVME_NAMESPACE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 NamespaceId;
  // Eight bytes despite the name, so NODE_GUID would read past the node. Byte 7 is the most
  // significant and comes first in the text.
  UINT8 NamespaceUuid[8];
};

struct UFS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // One byte, where the SCSI node has two; NODE_WRITE cuts a larger value to fit, so 0x101 is
  // stored as 0x01.
  UINT8 Pun;
  UINT8 Lun;
};

// Also the layout of the eMMC node.
struct SD_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SlotNumber;
};
// An alias, not a distinct type: overloads and template specialisations cannot tell the two apart,
// only the subtype (26 or 29) does.
typedef SD_DEVICE_PATH EMMC_DEVICE_PATH;
#pragma pack(pop)

// These checks stop the build if a field is added, resized or reordered, or the packing is lost,
// instead of letting offsets shift silently. They say nothing about the Length of a node met at
// run time.
static_assert(sizeof(ATAPI_DEVICE_PATH) == 8 &&
              offsetof(ATAPI_DEVICE_PATH, PrimarySecondary) == 4 &&
              offsetof(ATAPI_DEVICE_PATH, SlaveMaster) == 5 &&
              offsetof(ATAPI_DEVICE_PATH, Lun) == 6);
static_assert(sizeof(SCSI_DEVICE_PATH) == 8 && offsetof(SCSI_DEVICE_PATH, Pun) == 4 &&
              offsetof(SCSI_DEVICE_PATH, Lun) == 6);
static_assert(sizeof(FIBRECHANNEL_DEVICE_PATH) == 24 &&
              offsetof(FIBRECHANNEL_DEVICE_PATH, WWN) == 8 &&
              offsetof(FIBRECHANNEL_DEVICE_PATH, Lun) == 16);
static_assert(sizeof(FIBRECHANNELEX_DEVICE_PATH) == 24 &&
              offsetof(FIBRECHANNELEX_DEVICE_PATH, WWN) == 8 &&
              offsetof(FIBRECHANNELEX_DEVICE_PATH, Lun) == 16);
static_assert(sizeof(F1394_DEVICE_PATH) == 16 && offsetof(F1394_DEVICE_PATH, Guid) == 8);
static_assert(sizeof(USB_DEVICE_PATH) == 6 && offsetof(USB_DEVICE_PATH, ParentPortNumber) == 4 &&
              offsetof(USB_DEVICE_PATH, InterfaceNumber) == 5);
static_assert(sizeof(I2O_DEVICE_PATH) == 8 && offsetof(I2O_DEVICE_PATH, Tid) == 4);
static_assert(sizeof(INFINIBAND_DEVICE_PATH) == 48 &&
              offsetof(INFINIBAND_DEVICE_PATH, ResourceFlags) == 4 &&
              offsetof(INFINIBAND_DEVICE_PATH, PortGid) == 8 &&
              offsetof(INFINIBAND_DEVICE_PATH, ServiceId) == 24 &&
              offsetof(INFINIBAND_DEVICE_PATH, TargetPortId) == 32 &&
              offsetof(INFINIBAND_DEVICE_PATH, DeviceId) == 40);
static_assert(sizeof(UART_DEVICE_PATH) == 19 && offsetof(UART_DEVICE_PATH, BaudRate) == 8 &&
              offsetof(UART_DEVICE_PATH, DataBits) == 16 &&
              offsetof(UART_DEVICE_PATH, Parity) == 17 &&
              offsetof(UART_DEVICE_PATH, StopBits) == 18);
static_assert(sizeof(USB_CLASS_DEVICE_PATH) == 11 &&
              offsetof(USB_CLASS_DEVICE_PATH, VendorId) == 4 &&
              offsetof(USB_CLASS_DEVICE_PATH, ProductId) == 6 &&
              offsetof(USB_CLASS_DEVICE_PATH, DeviceClass) == 8 &&
              offsetof(USB_CLASS_DEVICE_PATH, DeviceSubClass) == 9 &&
              offsetof(USB_CLASS_DEVICE_PATH, DeviceProtocol) == 10);
// Counts the fixed part alone; the serial number adds to the node's Length but not to this size.
static_assert(sizeof(USB_WWID_DEVICE_PATH) == 10 &&
              offsetof(USB_WWID_DEVICE_PATH, InterfaceNumber) == 4 &&
              offsetof(USB_WWID_DEVICE_PATH, VendorId) == 6 &&
              offsetof(USB_WWID_DEVICE_PATH, ProductId) == 8);
static_assert(sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH) == 5 &&
              offsetof(DEVICE_LOGICAL_UNIT_DEVICE_PATH, Lun) == 4);
static_assert(sizeof(SATA_DEVICE_PATH) == 10 && offsetof(SATA_DEVICE_PATH, HBAPortNumber) == 4 &&
              offsetof(SATA_DEVICE_PATH, PortMultiplierPortNumber) == 6 &&
              offsetof(SATA_DEVICE_PATH, Lun) == 8);
// Offset 20 also depends on VENDOR_DEVICE_PATH, so a change of its size in hardware_nodes.h fails
// here and in the SAS check below.
static_assert(sizeof(UART_FLOW_CONTROL_DEVICE_PATH) == 24 &&
              offsetof(UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap) == 20);
static_assert(sizeof(SAS_DEVICE_PATH) == 44 && offsetof(SAS_DEVICE_PATH, Reserved) == 20 &&
              offsetof(SAS_DEVICE_PATH, SasAddress) == 24 && offsetof(SAS_DEVICE_PATH, Lun) == 32 &&
              offsetof(SAS_DEVICE_PATH, DeviceTopology) == 40 &&
              offsetof(SAS_DEVICE_PATH, RelativeTargetPort) == 42);
static_assert(sizeof(SASEX_DEVICE_PATH) == 24 && offsetof(SASEX_DEVICE_PATH, SasAddress) == 4 &&
              offsetof(SASEX_DEVICE_PATH, Lun) == 12 &&
              offsetof(SASEX_DEVICE_PATH, DeviceTopology) == 20 &&
              offsetof(SASEX_DEVICE_PATH, RelativeTargetPort) == 22);
static_assert(sizeof(NVME_NAMESPACE_DEVICE_PATH) == 16 &&
              offsetof(NVME_NAMESPACE_DEVICE_PATH, NamespaceId) == 4 &&
              offsetof(NVME_NAMESPACE_DEVICE_PATH, NamespaceUuid) == 8);
static_assert(sizeof(UFS_DEVICE_PATH) == 6 && offsetof(UFS_DEVICE_PATH, Pun) == 4 &&
              offsetof(UFS_DEVICE_PATH, Lun) == 5);
// Covers the eMMC node too, through the alias.
static_assert(sizeof(SD_DEVICE_PATH) == 5 && offsetof(SD_DEVICE_PATH, SlotNumber) == 4);
