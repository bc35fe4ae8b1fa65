// SPDX-License-Identifier: MIT
// A device behind one controller's 4 KiB register block. The board decodes an access to the
// block through the controller's BAR and hands it over with the offset inside the block.
#pragma once

#include <cstdint>

class RegisterBlockDevice {
 public:
  virtual ~RegisterBlockDevice() = default;
  // Width is 1, 2 or 4 bytes.
  virtual uint32_t ReadRegister(uint32_t Offset, unsigned Width) = 0;
  virtual void WriteRegister(uint32_t Offset, unsigned Width, uint32_t Value) = 0;
  // Whether the device's state can still change as time passes with nobody touching it (a
  // latency running out, a byte on the bus). False lets the board hurry a wait that only a
  // deadline can end; a device that cannot tell says true.
  virtual bool ChangesWithTime() const { return true; }
};
