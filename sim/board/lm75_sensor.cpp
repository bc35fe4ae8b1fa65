// SPDX-License-Identifier: MIT
#include "sim/board/lm75_sensor.h"

// Keeps four registers behind a pointer that outlives a START, so a write of the pointer byte and
// then a read returns the chosen register. ByteIndex restarts at every START and picks the high or
// low half for the next byte.
Lm75Sensor::Lm75Sensor() {
  SetTemperatureHalfDegrees(51);    // 25.5 degrees
  Registers[Hysteresis] = 75 << 8;  // the part's power-on limits
  Registers[Overtemperature] = 80 << 8;
}

void Lm75Sensor::SetTemperatureHalfDegrees(int HalfDegrees) {
  SetHalfDegrees(Temperature, HalfDegrees);
}

void Lm75Sensor::SetHalfDegrees(Register Which, int HalfDegrees) {
  // 51 becomes 0x1980: 0x19 is 25 degrees and bit 7 the half. The unsigned cast lets -1 become
  // 0xFF80.
  if (Which != Configuration) Registers[Which] = (uint16_t)((unsigned)HalfDegrees << 7);
}

bool Lm75Sensor::Start(bool Read) {
  ExpectPointer = !Read;
  ByteIndex = 0;
  return true;
}

bool Lm75Sensor::WriteByte(uint8_t Byte) {
  if (ExpectPointer) {
    Pointer = Byte & 3;
    ExpectPointer = false;
    ByteIndex = 0;
    return true;
  }
  uint16_t &Value = Registers[Pointer];
  if (Pointer == Configuration) {
    Value = Byte;
  } else if (Pointer != Temperature) {
    Value = ByteIndex % 2 == 0 ? (uint16_t)((Byte << 8) | (Value & 0xFF))
                               : (uint16_t)((Value & 0xFF00) | (Byte & 0x80));
  }
  ByteIndex++;
  return true;
}

uint8_t Lm75Sensor::ReadByte() {
  uint16_t Value = Registers[Pointer];
  if (Pointer == Configuration) {
    return (uint8_t)Value;
  }
  return ByteIndex++ % 2 == 0 ? (uint8_t)(Value >> 8) : (uint8_t)Value;
}
