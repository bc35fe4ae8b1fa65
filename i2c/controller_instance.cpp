// SPDX-License-Identifier: MIT
#include "i2c/controller_instance.h"

#include "i2c/bus_speed.h"
#include "i2c/i2c_operations.h"
#include "support/support.h"

I2C_CONTROLLER_INSTANCE *ControllerInstances = nullptr;

// The interface every record starts with: revision 1 and the six operations in interface
// order. A constant record, so the image carries it with relocations and no constructor.
static const I2C_HOST_PROTOCOL I2cHostProtocolTemplate = {
    I2C_HOST_PROTOCOL_REVISION,
    GetBaseAddress,
    GetBusFrequency,
    SetBusFrequency,
    Transfer,
    Reset,
    SetMode,
};

VOID InitializeControllerRecord(I2C_CONTROLLER_INSTANCE *Record, UINT8 Index) {
  // "pi2c", stored as one 32-bit write.
  const UINT32 Signature = I2C_CONTROLLER_SIGNATURE;
  __builtin_memcpy(Record->Signature, &Signature, sizeof Signature);
  Record->RecordVersion = I2C_CONTROLLER_RECORD_VERSION;
  Record->ControllerIndex = Index;
  Record->Handle = nullptr;
  Record->BusSpeed = BUS_SPEED_TRANSFER_DEFAULT;
  CopyBytes(&Record->Protocol, &I2cHostProtocolTemplate, sizeof I2cHostProtocolTemplate);
}

// One busy mark per controller. Volatile: a nested call reads it between two register accesses
// of the call that set it.
static volatile UINT8 ControllerBusy[I2C_CONTROLLER_COUNT];

CONTROLLER_HOLD::CONTROLLER_HOLD(const I2C_CONTROLLER_INSTANCE *Record)
    : Busy(&ControllerBusy[Record->ControllerIndex % I2C_CONTROLLER_COUNT]) {
  // RaiseTPL returns the level it left, and must never lower it: a raise to the top learns the
  // caller's level, and the raise that stays is to the higher of it and TPL_CALLBACK.
  EFI_BOOT_SERVICES *const Services = BootServicesTable;
  const EFI_TPL Caller = Services->RaiseTPL(TPL_HIGH_LEVEL);
  Services->RestoreTPL(Caller);
  CallerTpl = Services->RaiseTPL(Caller > TPL_CALLBACK ? Caller : TPL_CALLBACK);
  // A call nested between this test and the mark runs to its end before this one goes on.
  if (*Busy != 0) {
    Busy = nullptr;
    Services->RestoreTPL(CallerTpl);
    return;
  }
  *Busy = 1;
}

CONTROLLER_HOLD::~CONTROLLER_HOLD() {
  if (Busy == nullptr) return;
  *Busy = 0;
  BootServicesTable->RestoreTPL(CallerTpl);
}

EFI_STATUS CONTROLLER_HOLD::HeldAndPresent(UINT64 Registers) const {
  return Held() ? CheckControllerPresent(Registers) : EFI_ALREADY_STARTED;
}
