// SPDX-License-Identifier: MIT
// A target with an 8-bit register pointer, as many sensors and power-management chips have:
// the first byte written after START sets the pointer, every further byte written or read
// moves it on by one (0xFF wraps to 0x00). Each register has a reset value and is read-write,
// read-only (writes are acknowledged and ignored) or write-only (reads give 0x00); a register
// not described reads 0x00 and ignores writes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/board/i2c_target.h"

class RegisterMapTarget : public I2cTarget {
 public:
  enum class ACCESS : uint8_t { None, ReadWrite, ReadOnly, WriteOnly };
  struct REGISTER {
    uint8_t Offset;
    uint8_t ResetValue;
    ACCESS Access;
    bool operator==(const REGISTER &) const = default;
  };

  explicit RegisterMapTarget(const std::vector<REGISTER> &Registers);

  bool Start(bool Read) override;
  bool WriteByte(uint8_t Byte) override;
  uint8_t ReadByte() override;
  void Stop() override { ExpectPointer = false; }

  // Every register back to its reset value, the pointer to 0.
  void Reset();
  uint8_t Value(uint8_t Offset) const { return Values[Offset]; }
  uint8_t Pointer() const { return Current; }

 private:
  std::array<uint8_t, 256> ResetValues{};
  std::array<ACCESS, 256> Accesses{};
  std::array<uint8_t, 256> Values{};
  uint8_t Current = 0;
  bool ExpectPointer = false;
};
