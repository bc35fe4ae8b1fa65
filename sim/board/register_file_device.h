// SPDX-License-Identifier: MIT
// The stand-in behind a register block no controller model is plugged into: 4 KiB of plain
// registers that read back what was written. IC_CON starts at 0x65 (master, fast speed,
// restart enabled, slave disabled) so a presence test sees a controller.
#pragma once

#include <array>
#include <cstdint>

#include "sim/board/register_block_device.h"

class RegisterFileDevice : public RegisterBlockDevice {
 public:
  static constexpr uint32_t IC_CON_AT_RESET = 0x65;
  RegisterFileDevice();
  uint32_t ReadRegister(uint32_t Offset, unsigned Width) override;
  void WriteRegister(uint32_t Offset, unsigned Width, uint32_t Value) override;
  bool ChangesWithTime() const override { return false; }

 private:
  std::array<uint8_t, 4096> Bytes{};
};
