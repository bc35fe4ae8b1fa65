// SPDX-License-Identifier: MIT
// ACPI device path nodes (type 2; UEFI Specification, ACPI Device Path) and the compressed
// EISA identifiers they carry.
#pragma once

#include "devicepath/nodes/node_fields.h"

constexpr UINT8 ACPI_DP = 1;
constexpr UINT8 ACPI_EXTENDED_DP = 2;
constexpr UINT8 ACPI_ADR_DP = 3;

// The packed letters "PNP" in the low half of a compressed EISA identifier; the product
// number fills the high half.
constexpr UINT32 PNP_VENDOR_HALF = 0x41D0;
constexpr UINT32 PNP_PRODUCT_PCI_ROOT = 0x0A03;
constexpr UINT32 PNP_PRODUCT_PCIE_ROOT = 0x0A08;
constexpr UINT32 PNP_PRODUCT_FLOPPY = 0x0604;
constexpr UINT32 PNP_PRODUCT_KEYBOARD = 0x0301;
constexpr UINT32 PNP_PRODUCT_SERIAL = 0x0501;
constexpr UINT32 PNP_PRODUCT_PARALLEL_PORT = 0x0401;

#pragma pack(push, 1)
struct ACPI_HID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 HID;
  UINT32 UID;
};

// The HID, UID and CID strings follow, in that order, each ending with its NUL.
struct ACPI_EXTENDED_HID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 HID;
  UINT32 UID;
  UINT32 CID;
};

// Further 32-bit addresses may follow the first, up to the node's end.
struct ACPI_ADR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ADR;
};
#pragma pack(pop)

static_assert(sizeof(ACPI_HID_DEVICE_PATH) == 12 && offsetof(ACPI_HID_DEVICE_PATH, HID) == 4 &&
              offsetof(ACPI_HID_DEVICE_PATH, UID) == 8);
static_assert(sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) == 16 &&
              offsetof(ACPI_EXTENDED_HID_DEVICE_PATH, HID) == 4 &&
              offsetof(ACPI_EXTENDED_HID_DEVICE_PATH, UID) == 8 &&
              offsetof(ACPI_EXTENDED_HID_DEVICE_PATH, CID) == 12);
static_assert(sizeof(ACPI_ADR_DEVICE_PATH) == 8 && offsetof(ACPI_ADR_DEVICE_PATH, ADR) == 4);
