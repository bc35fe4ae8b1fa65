// SPDX-License-Identifier: MIT
#include "sim/board/register_file_device.h"

// Stores registers as little-endian bytes, so an access of one width sees what another width
// wrote; bytes past the end of the block read as zero and ignore writes.
RegisterFileDevice::RegisterFileDevice() { WriteRegister(0x00, 4, IC_CON_AT_RESET); }

uint32_t RegisterFileDevice::ReadRegister(uint32_t Offset, unsigned Width) {
  uint32_t Value = 0;
  for (unsigned Byte = 0; Byte < Width && Offset + Byte < Bytes.size(); Byte++) {
    Value |= uint32_t(Bytes[Offset + Byte]) << (8 * Byte);
  }
  return Value;
}

void RegisterFileDevice::WriteRegister(uint32_t Offset, unsigned Width, uint32_t Value) {
  for (unsigned Byte = 0; Byte < Width && Offset + Byte < Bytes.size(); Byte++) {
    Bytes[Offset + Byte] = uint8_t(Value >> (8 * Byte));
  }
}
