// SPDX-License-Identifier: MIT
// The allocation-failure sweep: a run is repeated with its 1st, 2nd, 3rd ... allocation
// failing, until a run completes without reaching the failing allocation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "sim/firmware/sim_firmware.h"

// Makes the Failing-th allocation from now fail (none for 0) and tells afterwards whether the
// run got that far.
class InjectedFailure {
 public:
  InjectedFailure(SimFirmware &Firmware, uint64_t Failing)
      : Firmware(Firmware), Failing(Failing), Before(Firmware.AllocationCount()) {
    if (Failing != 0) Firmware.FailNthAllocation(Failing);
  }
  ~InjectedFailure() { Firmware.ClearAllocationFailures(); }
  InjectedFailure(const InjectedFailure &) = delete;
  InjectedFailure &operator=(const InjectedFailure &) = delete;

  bool Reached() const { return Failing != 0 && Firmware.AllocationCount() - Before >= Failing; }

 private:
  SimFirmware &Firmware;
  uint64_t Failing;
  uint64_t Before;
};

// Run(Failing) performs one run with the Failing-th allocation failing and returns whether
// that allocation was reached. Returns the number of runs that failed an allocation.
inline unsigned SweepAllocationFailures(const std::function<bool(uint64_t Failing)> &Run) {
  for (uint64_t Failing = 1;; Failing++) {
    bool Reached;
    {
      SCOPED_TRACE(testing::Message() << "allocation " << Failing << " fails");
      Reached = Run(Failing);
    }
    if (!Reached || testing::Test::HasFatalFailure()) return unsigned(Failing - 1);
  }
}
