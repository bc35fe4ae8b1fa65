// SPDX-License-Identifier: MIT
// The six operations behind I2C_HOST_PROTOCOL and the bus transfer engine.
#pragma once

#include "i2c/i2c_host_protocol.h"

#define TRANSFER_TIMEOUT_TICKS 1600000000ull

EFI_STATUS EFIAPI GetBaseAddress(I2C_HOST_PROTOCOL *This, UINT64 *Address);
EFI_STATUS EFIAPI GetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN *BusClockHertz);
EFI_STATUS EFIAPI SetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN BusClockHertz);
EFI_STATUS EFIAPI Transfer(I2C_HOST_PROTOCOL *This, UINTN SlaveAddress,
                           EFI_I2C_REQUEST_PACKET *RequestPacket);
EFI_STATUS EFIAPI Reset(I2C_HOST_PROTOCOL *This);
EFI_STATUS EFIAPI SetMode(I2C_HOST_PROTOCOL *This, UINT32 Mode);

// EFI_DEVICE_ERROR when the controller has vanished (IC_CON reads all ones, or zero), as every
// operation that reaches the controller tests first.
EFI_STATUS CheckControllerPresent(UINT64 Registers);

// One transfer at the fixed fast-mode timing a transfer has before any speed is set.
EFI_STATUS I2cBusTransfer(UINT64 Registers, UINT8 SlaveAddress, UINT32 WriteLength,
                          UINT8 *WriteBuffer, UINT32 ReadLength, UINT8 *ReadBuffer);
