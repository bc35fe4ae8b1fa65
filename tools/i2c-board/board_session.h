// One run of i2c-board: the simulated firmware, the board, and the driver started on them.
// Options and subcommands act on it; hooks let options change the board or the firmware
// before the driver starts and report after the subcommand ran.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "sim/board/sim_board.h"
#include "sim/firmware/sim_firmware.h"
#include "sim/image/driver_back_end.h"

enum class PCI_ENUMERATION { Before, After, Never };

struct BOARD_SESSION {
  BOARD_SESSION();
  ~BOARD_SESSION();

  // Attaches the board, runs the hooks, starts the driver through its ImageEntryPoint and then
  // completes PCI enumeration as chosen. Returns the image's status.
  EFI_STATUS Start();

  SimFirmware Firmware;
  std::unique_ptr<SimBoard> Board;
  PCI_ENUMERATION Enumeration = PCI_ENUMERATION::After;
  EFI_STATUS EntryStatus = EFI_NOT_STARTED;
  std::vector<std::function<void(BOARD_SESSION &)>> BeforeStart;
  std::vector<std::function<void(BOARD_SESSION &)>> AfterRun;  // run by main after the command
  // The driver that runs: the host build, or a loaded image (--image).
  std::unique_ptr<DriverBackEnd> Driver;

  // Installs the PCI Enumeration Complete protocol, as the PCI bus driver does when done.
  void CompletePciEnumeration();

 private:
  int EnumerationInterface = 0;
};
