// SPDX-License-Identifier: MIT
// A target wrapped with the faults a board file can switch on for it: it does not acknowledge
// its address, or it does not acknowledge the Nth byte written to it after a START.
#pragma once

#include <memory>
#include <string_view>

#include "sim/board/i2c_target.h"

struct TARGET_FAULTS {
  bool NackAddress = false;
  unsigned NackWrittenByte = 0;  // 1 for the first byte after the address; 0 for none
  bool Any() const { return NackAddress || NackWrittenByte != 0; }
  bool operator==(const TARGET_FAULTS &) const = default;
};

// Switches on the target fault NAME: "no-ack-address" or "no-ack-byte=N"; false if unknown.
bool ApplyTargetFault(std::string_view Name, TARGET_FAULTS &Faults);

class FaultyTarget : public I2cTarget {
 public:
  FaultyTarget(std::unique_ptr<I2cTarget> Wrapped, const TARGET_FAULTS &Faults)
      : Inner(std::move(Wrapped)), Faults(Faults) {}

  bool Start(bool Read) override {
    if (Faults.NackAddress) return false;
    Written = 0;
    return Inner->Start(Read);
  }
  bool WriteByte(uint8_t Byte) override {
    if (++Written == Faults.NackWrittenByte) return false;
    return Inner->WriteByte(Byte);
  }
  uint8_t ReadByte() override { return Inner->ReadByte(); }
  void Stop() override { Inner->Stop(); }

  I2cTarget &Wrapped() { return *Inner; }

 private:
  std::unique_ptr<I2cTarget> Inner;
  TARGET_FAULTS Faults;
  unsigned Written = 0;
};
