// SPDX-License-Identifier: MIT
// The Transfer operation and the polled bus transfer engine behind it.
#include "i2c/bus_speed.h"
#include "i2c/controller_instance.h"
#include "i2c/dw_i2c_registers.h"
#include "i2c/i2c_operations.h"
#include "include/efi_i2c.h"
#include "platform/platform.h"
#include "support/support.h"

#define I2C_HIGHEST_7BIT_ADDRESS 0x7Fu

namespace {

UINT32 ReadRegister(UINT64 Registers, UINT32 Offset) {
  return PlatformMmioRead32(Registers + Offset);
}

VOID WriteRegister(UINT64 Registers, UINT32 Offset, UINT32 Value) {
  PlatformMmioWrite32(Registers + Offset, Value);
}

// Waits until IC_ENABLE_STATUS shows the controller enabled (Enabled) or disabled; FALSE when
// the time-stamp counter passes Deadline first.
BOOLEAN WaitForEnableStatus(UINT64 Registers, BOOLEAN Enabled, UINT64 Deadline) {
  while (((ReadRegister(Registers, IC_ENABLE_STATUS) & IC_ENABLE_STATUS_IC_EN) != 0) != Enabled) {
    if (ReadTimeStampCounter() > Deadline) return FALSE;
  }
  return TRUE;
}

// Disables the controller and waits until it reports itself disabled, then returns Status, or
// EFI_DEVICE_ERROR when Status is a success and the bounded wait expired (a controller that
// never reports it cannot hang the firmware).
EFI_STATUS ShutDownReturning(UINT64 Registers, EFI_STATUS Status) {
  WriteRegister(Registers, IC_ENABLE, ReadRegister(Registers, IC_ENABLE) & ~IC_ENABLE_ENABLE);
  const BOOLEAN Disabled =
      WaitForEnableStatus(Registers, FALSE, ReadTimeStampCounter() + TRANSFER_TIMEOUT_TICKS);
  return EFI_ERROR(Status) || Disabled ? Status : EFI_DEVICE_ERROR;
}

// TRUE when the raw interrupt status shows a transmit abort, which this then clears. The raw
// status, because the interrupt mask is whatever an earlier user left there.
BOOLEAN TransmitAborted(UINT64 Registers) {
  if ((ReadRegister(Registers, IC_RAW_INTR_STAT) & IC_INTR_R_TX_ABRT) == 0) return FALSE;
  ReadRegister(Registers, IC_CLR_TX_ABRT);
  return TRUE;
}

// One transaction at Timing: START, the write bytes, a repeated START before the read bytes, STOP.
EFI_STATUS BusTransfer(UINT64 Registers, const BUS_SPEED_TIMING *Timing, UINT8 SlaveAddress,
                       UINT32 WriteLength, UINT8 *WriteBuffer, UINT32 ReadLength,
                       UINT8 *ReadBuffer) {
  if ((WriteLength != 0 && WriteBuffer == nullptr) || (WriteLength == 0 && ReadLength == 0) ||
      (ReadLength != 0 && ReadBuffer == nullptr)) {
    return EFI_INVALID_PARAMETER;
  }

  EFI_STATUS Status = CheckControllerPresent(Registers);
  if (EFI_ERROR(Status)) {
    return Status;
  }

  WriteRegister(Registers, IC_ENABLE, 0);
  // Both reads clear interrupt state left by an earlier transfer.
  ReadRegister(Registers, IC_CLR_INTR);
  ReadRegister(Registers, IC_CLR_TX_ABRT);
  WriteBusTiming(Registers, Timing);
  WriteRegister(Registers, IC_TAR, SlaveAddress);
  WriteRegister(Registers, IC_CON, Timing->Control);
  WriteRegister(Registers, IC_ENABLE, IC_ENABLE_ENABLE);

  UINT64 Deadline = ReadTimeStampCounter() + TRANSFER_TIMEOUT_TICKS;

  // On this timeout the controller stays programmed and enabled.
  if (!WaitForEnableStatus(Registers, TRUE, Deadline)) {
    return EFI_TIMEOUT;
  }

  UINT32 WritesLeft = WriteLength;
  UINT32 ReadCommandsLeft = ReadLength;
  UINT32 ReadsLeft = ReadLength;
  UINT8 *NextWrite = WriteBuffer;
  UINT8 *NextRead = ReadBuffer;

  for (;;) {
    if (TransmitAborted(Registers)) {
      return ShutDownReturning(Registers, EFI_DEVICE_ERROR);
    }

    if ((ReadRegister(Registers, IC_STATUS) & IC_STATUS_TFNF) != 0 &&
        (WritesLeft != 0 || ReadCommandsLeft != 0)) {
      // The last write byte carries STOP when nothing is read; without it the first read
      // command follows with a repeated START. The last read command carries STOP.
      UINT32 Command;
      if (WritesLeft != 0) {
        Command = *NextWrite++;
        if (--WritesLeft == 0 && ReadLength == 0) Command |= IC_DATA_CMD_STOP;
      } else {
        Command = IC_DATA_CMD_CMD;
        if (--ReadCommandsLeft == 0) Command |= IC_DATA_CMD_STOP;
      }
      WriteRegister(Registers, IC_DATA_CMD, Command);
    }

    if (ReadsLeft != 0 && (ReadRegister(Registers, IC_STATUS) & IC_STATUS_RFNE) != 0) {
      *NextRead++ = (UINT8)(ReadRegister(Registers, IC_DATA_CMD) & IC_DATA_CMD_DATA_MASK);
      ReadsLeft--;
    }

    // Completion is tested before the deadline, so a transfer finishing in the last pass succeeds.
    if (WritesLeft == 0 && ReadsLeft == 0 &&
        (ReadRegister(Registers, IC_STATUS) & IC_STATUS_ACTIVITY) == 0) {
      // An abort raised after this pass's abort test leaves the bus idle too: a target that
      // refused the last bytes must not be reported as a success.
      return ShutDownReturning(Registers,
                               TransmitAborted(Registers) ? EFI_DEVICE_ERROR : EFI_SUCCESS);
    }

    if (ReadTimeStampCounter() > Deadline) {
      return ShutDownReturning(Registers, EFI_TIMEOUT);
    }
  }
}

}  // namespace

EFI_STATUS CheckControllerPresent(UINT64 Registers) {
  // A vanished controller reads all ones, or zero.
  if (ReadRegister(Registers, IC_CON) == 0xFFFFFFFFu) {
    return EFI_DEVICE_ERROR;
  }
  if (ReadRegister(Registers, IC_CON) == 0) {
    return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}

EFI_STATUS I2cBusTransfer(UINT64 Registers, UINT8 SlaveAddress, UINT32 WriteLength,
                          UINT8 *WriteBuffer, UINT32 ReadLength, UINT8 *ReadBuffer) {
  return BusTransfer(Registers, BusSpeedTiming(BUS_SPEED_TRANSFER_DEFAULT), SlaveAddress,
                     WriteLength, WriteBuffer, ReadLength, ReadBuffer);
}

EFI_STATUS EFIAPI Transfer(I2C_HOST_PROTOCOL *This, UINTN SlaveAddress,
                           EFI_I2C_REQUEST_PACKET *RequestPacket) {
  if (RequestPacket == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  // The controller addresses with 7 bits; a wider address would reach another device.
  if (SlaveAddress > I2C_HIGHEST_7BIT_ADDRESS) {
    return EFI_INVALID_PARAMETER;
  }
  UINTN OperationCount = RequestPacket->OperationCount;
  if (OperationCount == 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (OperationCount > 2) {
    return EFI_UNSUPPORTED;
  }

  // One transaction carries one write phase and then one read phase, nothing else.
  const EFI_I2C_OPERATION *First = &RequestPacket->Operation[0];
  UINT32 WriteLength = 0;
  UINT8 *WriteBuffer = nullptr;
  UINT32 ReadLength = 0;
  UINT8 *ReadBuffer = nullptr;
  if (OperationCount == 2) {
    const EFI_I2C_OPERATION *Second = &RequestPacket->Operation[1];
    if (First->Flags != 0 || Second->Flags != I2C_FLAG_READ) {
      return EFI_UNSUPPORTED;
    }
    WriteLength = First->LengthInBytes;
    WriteBuffer = First->Buffer;
    ReadLength = Second->LengthInBytes;
    ReadBuffer = Second->Buffer;
  } else if (First->Flags == 0) {
    WriteLength = First->LengthInBytes;
    WriteBuffer = First->Buffer;
  } else if (First->Flags == I2C_FLAG_READ) {
    ReadLength = First->LengthInBytes;
    ReadBuffer = First->Buffer;
  } else {
    return EFI_UNSUPPORTED;
  }

  I2C_CONTROLLER_INSTANCE *Record = InstanceFromProtocol(This);
  CONTROLLER_HOLD Hold(Record);
  if (!Hold.Held()) return EFI_ALREADY_STARTED;
  // At the band SetBusFrequency chose, or the fixed fast-mode timing before any.
  return BusTransfer(InstanceRegisterBase(Record), BusSpeedTiming(Record->BusSpeed),
                     (UINT8)SlaveAddress, WriteLength, WriteBuffer, ReadLength, ReadBuffer);
}
