// SPDX-License-Identifier: MIT
// Public interface of the driver: one I2C_HOST_PROTOCOL instance per present controller, each
// on its own handle under I2C_HOST_PROTOCOL_GUID. Clients must declare it byte-packed too.
#pragma once

#include "include/uefi.h"

inline constexpr EFI_GUID I2C_HOST_PROTOCOL_GUID = {
    0x61984EAE, 0x5D17, 0x458B, {0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03}};

#define I2C_HOST_PROTOCOL_REVISION 1

// What GetBaseAddress reports while the controller's last probe failed: no register block starts
// there, since every block is 4 KiB aligned.
#define I2C_HOST_FAILED_PROBE_BASE_ADDRESS 1ull

struct I2C_HOST_PROTOCOL;

typedef EFI_STATUS(EFIAPI *I2C_HOST_GET_BASE_ADDRESS)(I2C_HOST_PROTOCOL *This, UINT64 *Address);
typedef EFI_STATUS(EFIAPI *I2C_HOST_GET_BUS_FREQUENCY)(I2C_HOST_PROTOCOL *This,
                                                       UINTN *BusClockHertz);
typedef EFI_STATUS(EFIAPI *I2C_HOST_SET_BUS_FREQUENCY)(I2C_HOST_PROTOCOL *This,
                                                       UINTN BusClockHertz);
typedef EFI_STATUS(EFIAPI *I2C_HOST_TRANSFER)(I2C_HOST_PROTOCOL *This, UINTN SlaveAddress,
                                              EFI_I2C_REQUEST_PACKET *RequestPacket);
typedef EFI_STATUS(EFIAPI *I2C_HOST_RESET)(I2C_HOST_PROTOCOL *This);
typedef EFI_STATUS(EFIAPI *I2C_HOST_SET_MODE)(I2C_HOST_PROTOCOL *This, UINT32 Mode);

#pragma pack(push, 1)
struct I2C_HOST_PROTOCOL {
  UINT32 Revision;
  I2C_HOST_GET_BASE_ADDRESS GetBaseAddress;
  I2C_HOST_GET_BUS_FREQUENCY GetBusFrequency;
  I2C_HOST_SET_BUS_FREQUENCY SetBusFrequency;
  I2C_HOST_TRANSFER Transfer;
  I2C_HOST_RESET Reset;
  I2C_HOST_SET_MODE SetMode;
};
#pragma pack(pop)

static_assert(sizeof(I2C_HOST_PROTOCOL) == 52);
static_assert(offsetof(I2C_HOST_PROTOCOL, GetBaseAddress) == 4);
static_assert(offsetof(I2C_HOST_PROTOCOL, GetBusFrequency) == 12);
static_assert(offsetof(I2C_HOST_PROTOCOL, SetBusFrequency) == 20);
static_assert(offsetof(I2C_HOST_PROTOCOL, Transfer) == 28);
static_assert(offsetof(I2C_HOST_PROTOCOL, Reset) == 36);
static_assert(offsetof(I2C_HOST_PROTOCOL, SetMode) == 44);
