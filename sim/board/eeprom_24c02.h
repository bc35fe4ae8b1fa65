// A 256-byte serial EEPROM in the style of a 24C02: one-byte word address, sequential reads
// that wrap around the whole array, and 8-byte page writes that wrap inside the page and take
// effect at STOP.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/board/i2c_target.h"

class Eeprom24c02 : public I2cTarget {
 public:
  static constexpr unsigned Size = 256;
  static constexpr unsigned PageSize = 8;

  Eeprom24c02() { Memory.fill(0xFF); }

  bool Start(bool Read) override;
  bool WriteByte(uint8_t Byte) override;
  uint8_t ReadByte() override;
  void Stop() override;

  std::array<uint8_t, Size> &Contents() { return Memory; }
  uint8_t WordAddress() const { return Pointer; }

 private:
  std::array<uint8_t, Size> Memory{};
  uint8_t Pointer = 0;
  bool ExpectWordAddress = false;
  // Bytes of the page write under way, applied in order at STOP.
  std::vector<std::pair<uint8_t, uint8_t>> PendingWrites;
};
