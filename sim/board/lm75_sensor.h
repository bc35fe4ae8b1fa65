// SPDX-License-Identifier: MIT
// A temperature sensor in the style of an LM75: a pointer register selects temperature,
// configuration, hysteresis or overtemperature; the two-byte registers send the high byte first,
// with the temperature in 0.5 degree steps in bits 15:7.
#pragma once

#include <array>
#include <cstdint>

#include "sim/board/i2c_target.h"

class Lm75Sensor : public I2cTarget {
 public:
  enum Register : uint8_t {
    Temperature = 0,
    Configuration = 1,
    Hysteresis = 2,
    Overtemperature = 3
  };

  Lm75Sensor();

  bool Start(bool Read) override;
  bool WriteByte(uint8_t Byte) override;
  uint8_t ReadByte() override;
  void Stop() override {}

  void SetTemperatureHalfDegrees(int HalfDegrees);
  // A two-byte register in 0.5 degree steps (temperature, hysteresis, overtemperature).
  void SetHalfDegrees(Register Which, int HalfDegrees);
  uint16_t RegisterValue(Register Which) const { return Registers[Which]; }

 private:
  std::array<uint16_t, 4> Registers{};
  uint8_t Pointer = Temperature;
  bool ExpectPointer = false;
  unsigned ByteIndex = 0;
};
