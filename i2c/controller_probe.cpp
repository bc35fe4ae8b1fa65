// SPDX-License-Identifier: MIT
#include "i2c/controller_probe.h"

#include "platform/platform.h"
#include "support/support.h"

// At its fields' alignment, not the 16 bytes a large array gets by default: no padding before it.
__attribute__((aligned(8)))
const I2C_CONTROLLER_LOCATION ControllerLocationTable[I2C_CONTROLLER_COUNT] = {
    {0, 0, 0x15, 0},
    {0, 0, 0x15, 1},
    {0, 0, 0x15, 2},
    {0, 0, 0x15, 3},
};

// Type-0 configuration header fields the probe touches (PCI Local Bus Specification).
#define PCI_VENDOR_ID_OFFSET 0x00
#define PCI_COMMAND_OFFSET 0x04
#define PCI_BAR0_OFFSET 0x10
#define PCI_BAR1_OFFSET 0x14
#define PCI_VENDOR_ID_NONE 0xFFFF
#define PCI_BAR_TYPE_MASK 0x6u
#define PCI_BAR_TYPE_64 0x4u
#define PCI_BAR_ADDRESS_MASK 0xFFFFF000u
// Memory Space Enable and Bus Master Enable; I/O Space Enable and the rest of the byte clear.
#define PCI_COMMAND_MEMORY_AND_MASTER 0x06
// The highest address a 32-bit BAR can hold.
#define BAR32_MAX_ADDRESS 0xFFFFFFFFull

static UINT64 ConfigSpaceAddress(const I2C_CONTROLLER_LOCATION *Location) {
  return PCIE_CONFIG_BASE + ((Location->Bus & 0xFF) << 20) + ((Location->Device & 0x1F) << 15) +
         ((Location->Function & 0x7) << 12);
}

EFI_STATUS ProbeController(I2C_CONTROLLER_INSTANCE *Record, UINTN Index) {
  Record->BaseAddress = I2C_HOST_FAILED_PROBE_BASE_ADDRESS;
  if (Index >= I2C_CONTROLLER_COUNT) return EFI_DEVICE_ERROR;
  const UINT64 Config = ConfigSpaceAddress(&ControllerLocationTable[Index]);

  if (PlatformMmioRead16(Config + PCI_VENDOR_ID_OFFSET) == PCI_VENDOR_ID_NONE) {
    return EFI_DEVICE_ERROR;
  }

  const UINT32 Bar0 = PlatformMmioRead32(Config + PCI_BAR0_OFFSET);
  const BOOLEAN Bar64 = (Bar0 & PCI_BAR_TYPE_MASK) == PCI_BAR_TYPE_64;
  UINT64 RegisterBase = Bar0 & PCI_BAR_ADDRESS_MASK;
  if (Bar64) RegisterBase += (UINT64)PlatformMmioRead32(Config + PCI_BAR1_OFFSET) << 32;

  if (RegisterBase == 0) {
    // A 32-bit BAR gets a page it can hold in full, so no truncated address is programmed.
    RegisterBase = Bar64 ? AllocateBootPages() : AllocateBootPagesBelow(BAR32_MAX_ADDRESS);
    // Without a page the operations would reach registers at address 0: the probe fails and
    // the record keeps its earlier RegisterBase.
    if (RegisterBase == 0) return EFI_OUT_OF_RESOURCES;
    PlatformMmioWrite32(Config + PCI_BAR0_OFFSET, (UINT32)(RegisterBase & PCI_BAR_ADDRESS_MASK));
    if (Bar64) PlatformMmioWrite32(Config + PCI_BAR1_OFFSET, (UINT32)(RegisterBase >> 32));
  }

  PlatformMmioWrite8(Config + PCI_COMMAND_OFFSET, PCI_COMMAND_MEMORY_AND_MASTER);
  Record->RegisterBase = RegisterBase;
  Record->BaseAddress = RegisterBase;
  return EFI_SUCCESS;
}
