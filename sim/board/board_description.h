// SPDX-License-Identifier: MIT
// A board as data: the clock, the four PCI functions with their controller settings, and the
// targets on each controller's bus. A board file (board_file.h) reads into one, BuildBoard turns
// one into a SimBoard, and DefaultBoardDescription() is the built-in board.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/board/dw_i2c_controller_model.h"
#include "sim/board/faulty_target.h"
#include "sim/board/register_map_target.h"
#include "sim/board/sim_board.h"

enum class TARGET_MODEL : uint8_t { Eeprom, Lm75, RegisterMap };

// A target's settings; DescribeTarget (target_models.h) gives a new one its model's defaults,
// which the model's rows hold.
struct TARGET_DESCRIPTION {
  uint8_t Address = 0;
  TARGET_MODEL Model = TARGET_MODEL::Eeprom;
  // EEPROM: the part ("24c02", "24c256", ... as in EepromGeometries()), its contents from word
  // address 0 (the rest holds Fill), write protect and write cycle time.
  std::string Part;
  std::vector<uint8_t> Contents;
  uint8_t Fill = 0;
  bool WriteProtect = false;
  uint64_t WriteCycleTicks = 0;
  // LM75: power-on temperature and limits, in 0.5 degree steps.
  int TemperatureHalfDegrees = 0;
  int HysteresisHalfDegrees = 0;
  int OvertemperatureHalfDegrees = 0;
  // Register map: the registers that exist.
  std::vector<RegisterMapTarget::REGISTER> Registers;
  TARGET_FAULTS Faults;
  bool operator==(const TARGET_DESCRIPTION &) const = default;
};

struct CONTROLLER_DESCRIPTION {
  // PCI function: present, BAR0 width and preassigned address (0 for none).
  bool Present = false;
  bool Bar64 = false;
  uint64_t BarAddress = 0;
  // Controller model settings.
  unsigned FifoDepth = DwI2cControllerModel::DefaultFifoDepth;
  uint64_t EnableLatency = DwI2cControllerModel::DefaultEnableLatency;
  uint64_t DisableLatency = DwI2cControllerModel::DefaultDisableLatency;
  std::vector<std::string> Faults;  // names as ApplyControllerFault takes them
  std::vector<TARGET_DESCRIPTION> Targets;
  bool operator==(const CONTROLLER_DESCRIPTION &) const = default;
};

// A file a board file's [secure-boot] table names, read with the board file.
struct SECURE_BOOT_FILE {
  std::string Path;  // next to the board file
  std::vector<uint8_t> Bytes;
  bool operator==(const SECURE_BOOT_FILE &) const = default;
};

// Secure Boot's db and dbx entries a board file gives (certificates or digests, as i2c-board's
// --db and --dbx take them); the table being there turns Secure Boot on.
struct SECURE_BOOT_DESCRIPTION {
  std::vector<SECURE_BOOT_FILE> Db, Dbx;
  bool operator==(const SECURE_BOOT_DESCRIPTION &) const = default;
};

struct BOARD_DESCRIPTION {
  // Ticks each time-stamp-counter read moves the clock on; unset leaves the choice to whoever
  // runs the board (SimClock's own default, or the tool's).
  std::optional<uint64_t> TicksPerCounterRead;
  uint64_t TicksPerControllerCycle = DwI2cControllerModel::DefaultTicksPerClockCount;
  std::array<CONTROLLER_DESCRIPTION, SimBoard::CONTROLLER_COUNT> Controllers;
  std::optional<SECURE_BOOT_DESCRIPTION> SecureBoot;  // [secure-boot]
  bool operator==(const BOARD_DESCRIPTION &) const = default;
};

// The built-in board (see DefaultBoard() in sim_board.h); boards/default.toml describes the same.
BOARD_DESCRIPTION DefaultBoardDescription();

// A board built to the description: every register block gets a DesignWare controller model,
// present or not, with the described targets and settings.
std::unique_ptr<SimBoard> BuildBoard(const BOARD_DESCRIPTION &Description);

// The controller faults a description switches on for controller Index.
ControllerFaults DescribedControllerFaults(const BOARD_DESCRIPTION &Description, unsigned Index);
