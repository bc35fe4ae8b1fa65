// SPDX-License-Identifier: MIT
// Hardware device path nodes (type 1; UEFI Specification, Hardware Device Path).
#pragma once

#include "devicepath/nodes/node_fields.h"

constexpr UINT8 HW_PCI_DP = 1;
constexpr UINT8 HW_PCCARD_DP = 2;
constexpr UINT8 HW_MEMMAP_DP = 3;
constexpr UINT8 HW_VENDOR_DP = 4;
constexpr UINT8 HW_CONTROLLER_DP = 5;
constexpr UINT8 HW_BMC_DP = 6;

#pragma pack(push, 1)
// The function comes before the device, though the text names the device first.
struct PCI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Function;
  UINT8 Device;
};

struct PCCARD_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 FunctionNumber;
};

struct MEMMAP_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 MemoryType;
  UINT64 StartingAddress;
  UINT64 EndingAddress;
};

// Shared by the hardware (1, 4), messaging (3, 10) and media (4, 3) vendor nodes; the vendor's
// data runs from the end of the GUID to the end of the node.
struct VENDOR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};

struct CONTROLLER_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ControllerNumber;
};

struct BMC_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 InterfaceType;
  UINT64 BaseAddress;
};
#pragma pack(pop)

static_assert(sizeof(PCI_DEVICE_PATH) == 6 && offsetof(PCI_DEVICE_PATH, Function) == 4 &&
              offsetof(PCI_DEVICE_PATH, Device) == 5);
static_assert(sizeof(PCCARD_DEVICE_PATH) == 5 && offsetof(PCCARD_DEVICE_PATH, FunctionNumber) == 4);
static_assert(sizeof(MEMMAP_DEVICE_PATH) == 24 && offsetof(MEMMAP_DEVICE_PATH, MemoryType) == 4 &&
              offsetof(MEMMAP_DEVICE_PATH, StartingAddress) == 8 &&
              offsetof(MEMMAP_DEVICE_PATH, EndingAddress) == 16);
static_assert(sizeof(VENDOR_DEVICE_PATH) == 20 && offsetof(VENDOR_DEVICE_PATH, Guid) == 4);
static_assert(sizeof(CONTROLLER_DEVICE_PATH) == 8 &&
              offsetof(CONTROLLER_DEVICE_PATH, ControllerNumber) == 4);
static_assert(sizeof(BMC_DEVICE_PATH) == 13 && offsetof(BMC_DEVICE_PATH, InterfaceType) == 4 &&
              offsetof(BMC_DEVICE_PATH, BaseAddress) == 5);
