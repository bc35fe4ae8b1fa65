// SPDX-License-Identifier: MIT
// A fresh simulated firmware and board for each test, with the driver's globals reset, and
// the checks on the firmware model's pool accounting.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "i2c/i2c_host_protocol.h"
#include "sim/board/sim_board.h"
#include "sim/firmware/sim_firmware.h"
#include "tests/common/driver_under_test.h"

// Puts every driver global back to its load-time value.
void ResetDriverGlobals();

// Succeeds when the firmware saw no contract violation (bad or double free, stale event ...)
// and no pool block allocated after allocation number Since is still live.
::testing::AssertionResult PoolClean(const SimFirmware &Firmware, uint64_t Since = 0);

// BAR0 configurations of one controller function.
SimBoard::FUNCTION_CONFIG Bar32(uint64_t Address);
SimBoard::FUNCTION_CONFIG Bar64(uint64_t Address);
SimBoard::FUNCTION_CONFIG AbsentFunction();

class DriverEnvironment : public ::testing::Test, protected DriverUnderTestConverters {
 protected:
  // Starts with an empty board (every function absent); tests configure what they need or
  // call UseDefaultBoard().
  DriverEnvironment();
  ~DriverEnvironment() override;
  void UseDefaultBoard();
  // Points the support globals at the firmware, as start-up does, without running it.
  void CaptureFirmwareTables();

  SimFirmware Firmware;
  std::unique_ptr<SimBoard> Board;
};
