// SPDX-License-Identifier: MIT
// A 256-byte serial EEPROM in the style of a 24C02: one-byte word address, sequential reads
// that wrap around the whole array, and 8-byte page writes that wrap inside the page and take
// effect at STOP. Without a clock it finishes its writes at once.
#pragma once

#include <cstdint>

#include "sim/board/serial_eeprom.h"

class Eeprom24c02 : public SerialEeprom {
 public:
  static constexpr unsigned Size = 256;
  static constexpr unsigned PageSize = 8;

  explicit Eeprom24c02(const SimClock *Clock = nullptr)
      : SerialEeprom(*FindEepromGeometry("24c02"), Clock) {}

  uint8_t WordAddress() const { return uint8_t(SerialEeprom::WordAddress()); }
};
