// SPDX-License-Identifier: MIT
// A device on a simulated I2C bus, as the controller model's bus engine drives it.
#pragma once

#include <cstdint>

class I2cTarget {
 public:
  virtual ~I2cTarget() = default;
  // A START or repeated START with this target's address; Read is the direction bit.
  // Returns whether the target acknowledges its address.
  virtual bool Start(bool Read) = 0;
  // A byte from the controller; returns whether the target acknowledges it.
  virtual bool WriteByte(uint8_t Byte) = 0;
  // The next byte the target sends to the controller.
  virtual uint8_t ReadByte() = 0;
  virtual void Stop() = 0;
};
