// SPDX-License-Identifier: MIT
#include "sim/board/serial_eeprom.h"

const std::vector<EEPROM_GEOMETRY> &EepromGeometries() {
  static const std::vector<EEPROM_GEOMETRY> Geometries = {
      {"24c02", 256, 8, 1},     {"24c32", 4096, 32, 2},   {"24c64", 8192, 32, 2},
      {"24c128", 16384, 64, 2}, {"24c256", 32768, 64, 2}, {"24c512", 65536, 128, 2},
  };
  return Geometries;
}

const EEPROM_GEOMETRY *FindEepromGeometry(std::string_view Name) {
  for (const EEPROM_GEOMETRY &Geometry : EepromGeometries()) {
    if (Geometry.Name == Name) return &Geometry;
  }
  return nullptr;
}

SerialEeprom::SerialEeprom(const EEPROM_GEOMETRY &Geometry, const SimClock *Clock)
    : Shape(Geometry), Clock(Clock), Memory(Geometry.Size, 0xFF) {}

bool SerialEeprom::InWriteCycle() const { return Clock != nullptr && Clock->Now() < BusyUntil; }

bool SerialEeprom::Start(bool Read) {
  // While the cells are being written the device answers no START, read or write.
  if (InWriteCycle()) return false;
  // A page write is only carried out at STOP; a repeated START drops it.
  PendingWrites.clear();
  AddressBytesLeft = Read ? 0 : Shape.AddressBytes;
  NewPointer = 0;
  return true;
}

bool SerialEeprom::WriteByte(uint8_t Byte) {
  if (AddressBytesLeft > 0) {
    // The address counter takes the word address once all of its bytes are in.
    NewPointer = (NewPointer << 8) | Byte;
    if (--AddressBytesLeft == 0) Pointer = NewPointer & (Shape.Size - 1);
    return true;
  }
  if (WriteProtected) return false;
  PendingWrites.emplace_back(Pointer, Byte);
  const unsigned PageStart = Pointer & ~(Shape.PageSize - 1);
  Pointer = PageStart | ((Pointer + 1) & (Shape.PageSize - 1));
  return true;
}

uint8_t SerialEeprom::ReadByte() {
  const uint8_t Byte = Memory[Pointer];
  Pointer = (Pointer + 1) & (Shape.Size - 1);
  return Byte;
}

void SerialEeprom::Stop() {
  for (auto [Address, Value] : PendingWrites) {
    Memory[Address] = Value;
  }
  if (!PendingWrites.empty() && WriteCycleTicks != 0 && Clock != nullptr) {
    BusyUntil = Clock->Now() + WriteCycleTicks;
  }
  PendingWrites.clear();
  AddressBytesLeft = 0;
}
