// i2c-board info: what the driver found on the board, one line per controller, then the
// state of the PCI-enumeration re-probe.
#include <cstdio>

#include "i2c/controller_probe.h"
#include "i2c/driver_entry.h"
#include "tools/i2c-board/command_registry.h"
#include "tools/i2c-board/status_names.h"

namespace {

// The probe's own status is not kept in the record. A probe succeeded exactly when it left a
// BaseAddress other than 1; it fails only on an absent function or for want of a page.
EFI_STATUS ProbeResult(const I2C_CONTROLLER_INSTANCE &Record, const SimBoard &Board,
                       unsigned Index) {
  if (Record.BaseAddress != 1) return EFI_SUCCESS;
  return Board.ConfigRead16(Index, 0) == 0xFFFF || !Board.Function(Index).Present
             ? EFI_DEVICE_ERROR
             : EFI_OUT_OF_RESOURCES;
}

bool IsPublished(const SimFirmware &Firmware, const I2C_CONTROLLER_INSTANCE &Record) {
  for (const auto &Instance : Firmware.Instances(I2C_HOST_PROTOCOL_GUID)) {
    if (Instance.Interface == &Record.Protocol) return true;
  }
  return false;
}

const char *ReprobeState(const SimFirmware &Firmware, EFI_EVENT_NOTIFY Notify) {
  for (const auto &Event : Firmware.Events()) {
    if (Event.Notify == Notify) {
      // The notify function closes its event once it has re-probed.
      return Event.Closed ? "run" : "not run (notification armed)";
    }
  }
  return "not run (no notification)";
}

int RunInfo(BOARD_SESSION &Session) {
  std::printf("driver entry: %s\n", StatusName(Session.EntryStatus).c_str());
  for (unsigned Index = 0; Index < I2C_CONTROLLER_COUNT; Index++) {
    const I2C_CONTROLLER_LOCATION &Location = ControllerLocationTable[Index];
    std::printf("controller %u  %02llX:%02llX.%llX  ", Index, Location.Bus & 0xFF,
                Location.Device & 0x1F, Location.Function & 0x7);
    const I2C_CONTROLLER_INSTANCE *ControllerInstances =
        *Session.Driver->Symbols().ControllerInstances;
    if (ControllerInstances == nullptr) {
      std::printf("not probed\n");
      continue;
    }
    const I2C_CONTROLLER_INSTANCE &Record = ControllerInstances[Index];
    std::printf("probe %-20s  BaseAddress 0x%016llX  %s\n",
                StatusName(ProbeResult(Record, *Session.Board, Index)).c_str(),
                (unsigned long long)Record.BaseAddress,
                IsPublished(Session.Firmware, Record) ? "published" : "not published");
  }
  std::printf(
      "PCI enumeration re-probe: %s\n",
      ReprobeState(Session.Firmware, Session.Driver->Symbols().PciEnumerationCompleteNotify));
  return 0;
}

const bool Registered = RegisterBoardCommand(
    {"info", "start the driver and list the controllers it found",
     [](CLI::App &, BOARD_SESSION &) -> BOARD_COMMAND_RUN { return RunInfo; }});

}  // namespace
