// SPDX-License-Identifier: MIT
// The DesignWare controller models of the default board and the way to reach them: an EEPROM
// at 0x50 on controller 0, a temperature sensor at 0x48 on controller 1, nothing on the others.
#pragma once

#include <cstdint>

#include "sim/board/dw_i2c_controller_model.h"
#include "sim/board/sim_board.h"

constexpr uint8_t DEFAULT_EEPROM_ADDRESS = 0x50;
constexpr uint8_t DEFAULT_SENSOR_ADDRESS = 0x48;

// Plugs a controller model into each of the board's register blocks, with the default targets.
void PlugDefaultControllers(SimBoard &Board);

// The controller model behind a register block, null when another device is plugged in. What
// went on bus N, transaction by transaction and line by line: ControllerModel(Board, N)->Wire().
DwI2cControllerModel *ControllerModel(const SimBoard &Board, unsigned Index);
