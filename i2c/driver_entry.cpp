// SPDX-License-Identifier: MIT
#include "i2c/driver_entry.h"

#include "i2c/controller_instance.h"
#include "i2c/controller_probe.h"
#include "support/support.h"

#define CONTROLLER_BLOCK_SIZE (sizeof(I2C_CONTROLLER_INSTANCE) * I2C_CONTROLLER_COUNT)
static_assert(CONTROLLER_BLOCK_SIZE == 344);

// The handle field sits at an unaligned address inside the packed record, so its address is
// formed from the record's bytes rather than from the member.
static EFI_HANDLE *RecordHandleField(I2C_CONTROLLER_INSTANCE *Record) {
  return (EFI_HANDLE *)((UINT8 *)Record + offsetof(I2C_CONTROLLER_INSTANCE, Handle));
}

EFI_STATUS I2cDriverEntry() {
  VOID *Block = AllocateBootPool(CONTROLLER_BLOCK_SIZE);
  if (Block == nullptr) return EFI_OUT_OF_RESOURCES;
  ZeroBytes(Block, CONTROLLER_BLOCK_SIZE);
  ControllerInstances = (I2C_CONTROLLER_INSTANCE *)Block;

  for (UINT8 Index = 0; Index < I2C_CONTROLLER_COUNT; Index++) {
    I2C_CONTROLLER_INSTANCE *Record = &ControllerInstances[Index];
    InitializeControllerRecord(Record, Index);
    if (ProbeController(Record, Index) == EFI_SUCCESS) {
      BootServicesTable->InstallMultipleProtocolInterfaces(
          RecordHandleField(Record), &I2C_HOST_PROTOCOL_GUID,
          (VOID *)((UINT8 *)Record + offsetof(I2C_CONTROLLER_INSTANCE, Protocol)), (VOID *)nullptr);
    }
  }

  EFI_EVENT Event = nullptr;
  const EFI_STATUS Status = BootServicesTable->CreateEvent(
      EVT_NOTIFY_SIGNAL, TPL_CALLBACK, PciEnumerationCompleteNotify, nullptr, &Event);
  // Without an event there is nothing to register or signal; what was published stays.
  if (!EFI_ERROR(Status)) {
    VOID *Registration = nullptr;
    BootServicesTable->RegisterProtocolNotify(&EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, Event,
                                              &Registration);
    BootServicesTable->SignalEvent(Event);
  }
  return EFI_SUCCESS;
}

VOID EFIAPI PciEnumerationCompleteNotify(EFI_EVENT Event, VOID *Context) {
  VOID *Interface = nullptr;
  if (EFI_ERROR(BootServicesTable->LocateProtocol(&EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID,
                                                  nullptr, &Interface))) {
    return;  // enumeration not complete yet; the protocol's installation signals us again
  }
  for (UINT8 Index = 0; Index < I2C_CONTROLLER_COUNT; Index++) {
    // The firmware runs this only below TPL_CALLBACK, so no operation holds the controller; a
    // call from a higher-level callback finds it busy until its record is consistent again.
    CONTROLLER_HOLD Hold(&ControllerInstances[Index]);
    if (Hold.Held()) ProbeController(&ControllerInstances[Index], Index);
  }
  if (Event != nullptr) BootServicesTable->CloseEvent(Event);
}
