// Stand-ins for the six operations until the transfer engine and the speed, reset and mode
// operations land; each reports EFI_UNSUPPORTED.
#include "i2c_operations.h"

EFI_STATUS EFIAPI GetBaseAddress(I2C_HOST_PROTOCOL *This, UINT64 *Address) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI GetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN *BusClockHertz) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI SetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN BusClockHertz) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI Transfer(I2C_HOST_PROTOCOL *This, UINTN SlaveAddress,
                           EFI_I2C_REQUEST_PACKET *RequestPacket) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI Reset(I2C_HOST_PROTOCOL *This) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI SetMode(I2C_HOST_PROTOCOL *This, UINT32 Mode) { return EFI_UNSUPPORTED; }
