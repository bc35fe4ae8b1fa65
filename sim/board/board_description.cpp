// SPDX-License-Identifier: MIT
#include "sim/board/board_description.h"

#include "sim/board/board_controllers.h"
#include "sim/board/controller_fault_names.h"
#include "sim/board/target_models.h"

// Holds the built-in board as plain data and turns a description into a simulated board.
// BuildBoard sets the clock step first, then takes the controllers in index order: PCI function,
// controller model with its settings and faults, targets, and last the handover of the model to
// the board. Faults stay names in the description and become switches while the model is being set
// up.
BOARD_DESCRIPTION DefaultBoardDescription() {
  BOARD_DESCRIPTION Board;
  CONTROLLER_DESCRIPTION &Zero = Board.Controllers[0];
  Zero.Present = true;
  Zero.BarAddress = 0xFE020000ull;
  TARGET_DESCRIPTION Eeprom = DescribeTarget(TARGET_MODEL::Eeprom, DEFAULT_EEPROM_ADDRESS, "24c02");
  Eeprom.WriteCycleTicks = 0;  // this EEPROM finishes its writes at once
  Zero.Targets.push_back(Eeprom);

  CONTROLLER_DESCRIPTION &One = Board.Controllers[1];
  One.Present = true;
  One.Targets.push_back(DescribeTarget(TARGET_MODEL::Lm75, DEFAULT_SENSOR_ADDRESS));

  CONTROLLER_DESCRIPTION &Two = Board.Controllers[2];
  Two.Present = true;
  Two.Bar64 = true;
  Two.BarAddress = 0x200000000ull;
  return Board;  // controller 3 stays absent
}

ControllerFaults DescribedControllerFaults(const BOARD_DESCRIPTION &Description, unsigned Index) {
  ControllerFaults Faults;
  // at() throws std::out_of_range for an Index past the last controller.
  for (const std::string &Name : Description.Controllers.at(Index).Faults) {
    ApplyControllerFault(Name, Faults);
  }
  return Faults;
}

std::unique_ptr<SimBoard> BuildBoard(const BOARD_DESCRIPTION &Description) {
  auto Board = std::make_unique<SimBoard>();
  if (Description.TicksPerCounterRead) {
    Board->Clock().SetTicksPerCounterRead(*Description.TicksPerCounterRead);
  }
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    const CONTROLLER_DESCRIPTION &Controller = Description.Controllers[Index];
    // An absent controller keeps the function configuration SimBoard starts with; the rest of the
    // loop body still runs for it.
    if (Controller.Present) {
      SimBoard::FUNCTION_CONFIG Config;
      Config.Bar64 = Controller.Bar64;
      Config.BarAddress = Controller.BarAddress;
      Board->SetFunction(Index, Config);
    }
    auto Model = std::make_unique<DwI2cControllerModel>(Board->Clock());
    Model->SetFifoDepth(Controller.FifoDepth);
    Model->SetEnableLatency(Controller.EnableLatency);
    Model->SetDisableLatency(Controller.DisableLatency);
    Model->SetTicksPerClockCount(Description.TicksPerControllerCycle);
    Model->SetFaults(DescribedControllerFaults(Description, Index));
    // Targets go in before the move below, which leaves Model empty.
    for (const TARGET_DESCRIPTION &Target : Controller.Targets) {
      TargetModelRow(Target.Model).Place(*Model, Board->Clock(), Target);
    }
    Board->AdoptRegisterBlockDevice(Index, std::move(Model));
  }
  return Board;
}
