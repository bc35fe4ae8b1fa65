#include "sim/board/board_description.h"

#include "sim/board/board_controllers.h"
#include "sim/board/controller_fault_names.h"
#include "sim/board/eeprom_24c02.h"
#include "sim/board/lm75_sensor.h"
#include "sim/board/serial_eeprom.h"

namespace {

// Adds a target of type Target, behind the fault wrapper when the description asks for faults.
template <typename Target, typename... Arguments>
Target &Place(DwI2cControllerModel &Model, const TARGET_DESCRIPTION &Description,
              Arguments &&...Parameters) {
  if (!Description.Faults.Any()) {
    return Model.AddTarget<Target>(Description.Address, std::forward<Arguments>(Parameters)...);
  }
  auto Inner = std::make_unique<Target>(std::forward<Arguments>(Parameters)...);
  Target &Placed = *Inner;
  Model.AddTarget<FaultyTarget>(Description.Address, std::move(Inner), Description.Faults);
  return Placed;
}

void ShapeEeprom(SerialEeprom &Eeprom, const TARGET_DESCRIPTION &Description) {
  std::vector<uint8_t> &Memory = Eeprom.Contents();
  std::fill(Memory.begin(), Memory.end(), Description.Fill);
  std::copy(Description.Contents.begin(), Description.Contents.end(), Memory.begin());
  Eeprom.SetWriteProtect(Description.WriteProtect);
  Eeprom.SetWriteCycleTicks(Description.WriteCycleTicks);
}

void AddTarget(DwI2cControllerModel &Model, const SimClock &Clock,
               const TARGET_DESCRIPTION &Description) {
  switch (Description.Model) {
    case TARGET_MODEL::Eeprom: {
      // The 24c02 keeps its own type, which tests and the fuzzer reach the default board by.
      if (Description.Part == "24c02") {
        ShapeEeprom(Place<Eeprom24c02>(Model, Description, &Clock), Description);
      } else {
        ShapeEeprom(
            Place<SerialEeprom>(Model, Description, *FindEepromGeometry(Description.Part), &Clock),
            Description);
      }
      return;
    }
    case TARGET_MODEL::Lm75: {
      Lm75Sensor &Sensor = Place<Lm75Sensor>(Model, Description);
      Sensor.SetHalfDegrees(Lm75Sensor::Temperature, Description.TemperatureHalfDegrees);
      Sensor.SetHalfDegrees(Lm75Sensor::Hysteresis, Description.HysteresisHalfDegrees);
      Sensor.SetHalfDegrees(Lm75Sensor::Overtemperature, Description.OvertemperatureHalfDegrees);
      return;
    }
    case TARGET_MODEL::RegisterMap:
      Place<RegisterMapTarget>(Model, Description, Description.Registers);
      return;
  }
}

}  // namespace

BOARD_DESCRIPTION DefaultBoardDescription() {
  BOARD_DESCRIPTION Board;
  CONTROLLER_DESCRIPTION &Zero = Board.Controllers[0];
  Zero.Present = true;
  Zero.BarAddress = 0xFE020000ull;
  TARGET_DESCRIPTION Eeprom;
  Eeprom.Address = DEFAULT_EEPROM_ADDRESS;
  Eeprom.Model = TARGET_MODEL::Eeprom;
  Eeprom.Part = "24c02";
  Zero.Targets.push_back(Eeprom);

  CONTROLLER_DESCRIPTION &One = Board.Controllers[1];
  One.Present = true;
  TARGET_DESCRIPTION Sensor;
  Sensor.Address = DEFAULT_SENSOR_ADDRESS;
  Sensor.Model = TARGET_MODEL::Lm75;
  One.Targets.push_back(Sensor);

  CONTROLLER_DESCRIPTION &Two = Board.Controllers[2];
  Two.Present = true;
  Two.Bar64 = true;
  Two.BarAddress = 0x200000000ull;
  return Board;  // controller 3 stays absent
}

ControllerFaults DescribedControllerFaults(const BOARD_DESCRIPTION &Description, unsigned Index) {
  ControllerFaults Faults;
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
    for (const TARGET_DESCRIPTION &Target : Controller.Targets) {
      AddTarget(*Model, Board->Clock(), Target);
    }
    Board->AdoptRegisterBlockDevice(Index, std::move(Model));
  }
  return Board;
}
