// SPDX-License-Identifier: MIT
// The base-address, bus-speed, reset and mode operations of I2C_HOST_PROTOCOL.
#include "i2c/bus_speed.h"
#include "i2c/controller_instance.h"
#include "i2c/dw_i2c_registers.h"
#include "i2c/i2c_operations.h"
#include "platform/platform.h"

namespace {

// SetMode 0 keeps only these bits; SetMode 1 clears these.
#define MODE_MASTER_KEEP_MASK (IC_CON_MASTER_MODE | IC_CON_RESTART_EN | IC_CON_SLAVE_DISABLE)
#define MODE_SLAVE_CLEAR_MASK (IC_CON_MASTER_MODE | IC_CON_SLAVE_DISABLE)

UINT64 RegistersOf(I2C_HOST_PROTOCOL *This) {
  return InstanceRegisterBase(InstanceFromProtocol(This));
}

}  // namespace

EFI_STATUS EFIAPI GetBaseAddress(I2C_HOST_PROTOCOL *This, UINT64 *Address) {
  if (Address == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Address = InstanceFromProtocol(This)->BaseAddress;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN *BusClockHertz) {
  if (BusClockHertz == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  CONTROLLER_HOLD Hold(InstanceFromProtocol(This));
  EFI_STATUS Status = Hold.HeldAndPresent(RegistersOf(This));
  if (EFI_ERROR(Status)) {
    return Status;
  }
  // The rate of the band the next transfer programs, whatever IC_CON holds meanwhile.
  *BusClockHertz = BusSpeedTiming(InstanceFromProtocol(This)->BusSpeed)->NominalHertz;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN BusClockHertz) {
  UINT8 Speed = BusSpeedForHertz(BusClockHertz);
  if (Speed == BUS_SPEED_NONE) {
    return EFI_UNSUPPORTED;
  }
  CONTROLLER_HOLD Hold(InstanceFromProtocol(This));
  UINT64 Registers = RegistersOf(This);
  EFI_STATUS Status = Hold.HeldAndPresent(Registers);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  const BUS_SPEED_TIMING *Timing = BusSpeedTiming(Speed);
  WriteBusTiming(Registers, Timing);
  PlatformMmioWrite32(Registers + IC_CON, Timing->Control);
  // Every transfer from now on programs this band's timing.
  InstanceFromProtocol(This)->BusSpeed = Speed;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Reset(I2C_HOST_PROTOCOL *This) {
  CONTROLLER_HOLD Hold(InstanceFromProtocol(This));
  UINT64 Registers = RegistersOf(This);
  EFI_STATUS Status = Hold.HeldAndPresent(Registers);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  UINT64 ResetRegister = Registers + I2C_PRIVATE_RESETS;
  // Into reset and out again; each read-back lets the write take effect before the next step.
  PlatformMmioWrite32(ResetRegister, PlatformMmioRead32(ResetRegister) & ~I2C_PRIVATE_RESETS_MASK);
  PlatformMmioRead32(ResetRegister);
  PlatformMmioWrite32(ResetRegister, PlatformMmioRead32(ResetRegister) | I2C_PRIVATE_RESETS_MASK);
  PlatformMmioRead32(ResetRegister);
  // The core forgot its timing; transfers go back to their own until a speed is set again.
  InstanceFromProtocol(This)->BusSpeed = BUS_SPEED_TRANSFER_DEFAULT;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetMode(I2C_HOST_PROTOCOL *This, UINT32 Mode) {
  CONTROLLER_HOLD Hold(InstanceFromProtocol(This));
  UINT64 Registers = RegistersOf(This);
  EFI_STATUS Status = Hold.HeldAndPresent(Registers);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  UINT64 Control = Registers + IC_CON;
  if (Mode == 0) {
    PlatformMmioWrite32(Control, PlatformMmioRead32(Control) & MODE_MASTER_KEEP_MASK);
  } else if (Mode == 1) {
    PlatformMmioWrite32(Control, PlatformMmioRead32(Control) & ~MODE_SLAVE_CLEAR_MASK);
  }
  return EFI_SUCCESS;
}
