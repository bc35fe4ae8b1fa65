// SPDX-License-Identifier: MIT
// I2C request packet of the PI Specification (I2C Protocol Stack).
#pragma once

#include "include/efi_types.h"

#define I2C_FLAG_READ 0x00000001u

struct EFI_I2C_OPERATION {
  UINT32 Flags;
  UINT32 LengthInBytes;
  UINT8 *Buffer;
};
static_assert(sizeof(EFI_I2C_OPERATION) == 16);

struct EFI_I2C_REQUEST_PACKET {
  UINTN OperationCount;
  EFI_I2C_OPERATION Operation[1];
};
static_assert(offsetof(EFI_I2C_REQUEST_PACKET, Operation) == 8);

// A packet with room for two operations, the most the driver carries out.
struct EFI_I2C_REQUEST_PACKET_2 {
  UINTN OperationCount;
  EFI_I2C_OPERATION Operation[2];
};
static_assert(sizeof(EFI_I2C_REQUEST_PACKET_2) == 40);
