// SPDX-License-Identifier: MIT
// One run of i2c-board: the simulated firmware, the board, and the driver started on them as
// the options ask.
#pragma once

#include <memory>
#include <string>

#include "sim/board/board_description.h"
#include "sim/board/sim_board.h"
#include "sim/board/vcd_writer.h"
#include "sim/firmware/sim_firmware.h"
#include "sim/image/driver_back_end.h"
#include "sim/image/driver_image.h"
#include "sim/image/image_security.h"
#include "tools/i2c-board/board_options.h"

class BOARD_SESSION {
 public:
  BOARD_SESSION(const BOARD_OPTIONS &Options, const BOARD_DESCRIPTION &Description);
  ~BOARD_SESSION();
  BOARD_SESSION(const BOARD_SESSION &) = delete;
  BOARD_SESSION &operator=(const BOARD_SESSION &) = delete;

  // Attaches the board, shapes the firmware, loads the driver image when one is given, starts
  // the driver through its ImageEntryPoint and completes PCI enumeration as chosen. False with
  // Error when the image is refused (nothing of it ran).
  bool Start(std::string &Error);
  // After each bus command: with --vcd the buses' line changes so far go to the dump's spool,
  // and the wire records forget what no later command reads, so a session of any length stays
  // small.
  void ForgetWireRecord();
  // Writes the signals of every bus that carried anything since power-on (bus 0 when none
  // did) to Path as a Value Change Dump (--vcd). False with Error when the file cannot be
  // written.
  bool WriteVcd(const std::string &Path, std::string &Error);

  SimFirmware Firmware;
  const BOARD_DESCRIPTION Description;  // what the board was built from
  std::unique_ptr<SimBoard> Board;
  EFI_STATUS EntryStatus = EFI_NOT_STARTED;
  IMAGE_SECURITY Security;  // Secure Boot's databases (set before Start) and the event log

 private:
  // Installs the PCI Enumeration Complete protocol, as the PCI bus driver does when done.
  void CompletePciEnumeration();

  BOARD_OPTIONS Options;
  // The driver that runs: the host build, or a loaded image (--image), which needs nothing of
  // its link map: it is started through its entry point and driven through what it publishes.
  std::unique_ptr<DriverBackEnd> HostDriver;
  std::unique_ptr<DriverImage> Image;
  // The session's dump as it goes (--vcd).
  std::unique_ptr<VcdStream> Vcd;
  int EnumerationInterface = 0;
  int ImageHandle = 0;  // the driver does not keep its image handle; any non-null value serves
};
