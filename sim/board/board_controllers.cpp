// SPDX-License-Identifier: MIT
#include "sim/board/board_controllers.h"

#include <memory>

#include "sim/board/eeprom_24c02.h"
#include "sim/board/lm75_sensor.h"

// Fills every register block with a controller model driven by the board's clock, attaches a
// target to the first two, and moves the models into the board, where later lookups downcast the
// stored device.
void PlugDefaultControllers(SimBoard &Board) {
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    auto Model = std::make_unique<DwI2cControllerModel>(Board.Clock());
    if (Index == 0) Model->AddTarget<Eeprom24c02>(DEFAULT_EEPROM_ADDRESS);
    if (Index == 1) Model->AddTarget<Lm75Sensor>(DEFAULT_SENSOR_ADDRESS);
    Board.AdoptRegisterBlockDevice(Index, std::move(Model));
  }
}

// A null device pointer passes through dynamic_cast as null.
DwI2cControllerModel *ControllerModel(const SimBoard &Board, unsigned Index) {
  return dynamic_cast<DwI2cControllerModel *>(Board.Device(Index));
}
