#include "sim/board/eeprom_24c02.h"

bool Eeprom24c02::Start(bool Read) {
  // A page write is only carried out at STOP; a repeated START drops it.
  PendingWrites.clear();
  ExpectWordAddress = !Read;
  return true;
}

bool Eeprom24c02::WriteByte(uint8_t Byte) {
  if (ExpectWordAddress) {
    Pointer = Byte;
    ExpectWordAddress = false;
    return true;
  }
  PendingWrites.emplace_back(Pointer, Byte);
  Pointer = (uint8_t)((Pointer & ~(PageSize - 1)) | ((Pointer + 1) & (PageSize - 1)));
  return true;
}

uint8_t Eeprom24c02::ReadByte() { return Memory[Pointer++]; }

void Eeprom24c02::Stop() {
  for (auto [Address, Value] : PendingWrites) {
    Memory[Address] = Value;
  }
  PendingWrites.clear();
  ExpectWordAddress = false;
}
