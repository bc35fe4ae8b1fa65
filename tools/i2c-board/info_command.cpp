// SPDX-License-Identifier: MIT
// i2c-board info: what the driver published, one line per controller, and the state of its
// PCI-enumeration re-probe. Everything shown comes from the published I2C_HOST_PROTOCOL
// instances, from the board's configuration space or from the firmware's events; nothing is
// read from the driver's own records.
#include <cstdio>

#include "i2c/i2c_host_protocol.h"
#include "include/efi_guids.h"
#include "tools/common/status_names.h"
#include "tools/i2c-board/board_commands.h"
#include "tools/i2c-board/bus_runner.h"

namespace {

struct CONTROLLER_VIEW {
  EFI_STATUS Probe;
  UINT64 BaseAddress;
  bool Published;
};

// A published controller is asked through its interface. An unpublished one has none: its
// probe failed, and the board shows why (vendor ID all ones: no function there; a function
// whose register block does not decode: no page for its unassigned BAR).
CONTROLLER_VIEW ViewController(BOARD_SESSION &Session, unsigned Index) {
  if (I2C_HOST_PROTOCOL *Protocol = PublishedBus(Session, Index)) {
    UINT64 Reported = 0;
    Protocol->GetBaseAddress(Protocol, &Reported);
    return {EFI_SUCCESS, Reported, true};
  }
  const SimBoard &Board = *Session.Board;
  if (Board.ConfigRead16(Index, 0) == 0xFFFF || !Board.Function(Index).Present) {
    return {EFI_DEVICE_ERROR, I2C_HOST_FAILED_PROBE_BASE_ADDRESS, false};
  }
  const uint64_t Decoded = Board.RegisterBlockBase(Index);
  if (Decoded == 0) return {EFI_OUT_OF_RESOURCES, I2C_HOST_FAILED_PROBE_BASE_ADDRESS, false};
  return {EFI_SUCCESS, Decoded, false};
}

// The driver's notification is the event registered for the PCI Enumeration Complete
// protocol; its notify function closes it once it has re-probed.
const char *ReprobeState(const SimFirmware &Firmware) {
  for (const auto &Event : Firmware.Events()) {
    for (const EFI_GUID &Protocol : Event.EverRegisteredFor) {
      if (GuidsEqual(Protocol, EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID)) {
        return Event.Closed ? "run" : "not run (notification armed)";
      }
    }
  }
  return "not run (no notification)";
}

}  // namespace

int RunInfo(const COMMAND_RUN &Run, const INFO_ARGUMENTS &) {
  BOARD_SESSION &Session = Run.Session;
  std::printf("driver entry: %s\n", StatusName(Session.EntryStatus).c_str());
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    std::printf("controller %u  %02X:%02X.%X  ", Index, SimBoard::BUS, SimBoard::DEVICE, Index);
    // A driver entry that failed ran no probe.
    if (Session.EntryStatus != EFI_SUCCESS) {
      std::printf("not probed\n");
      continue;
    }
    const CONTROLLER_VIEW View = ViewController(Session, Index);
    std::printf("probe %-20s  BaseAddress 0x%016llX  %s\n", StatusName(View.Probe).c_str(),
                (unsigned long long)View.BaseAddress,
                View.Published ? "published" : "not published");
  }
  std::printf("PCI enumeration re-probe: %s\n", ReprobeState(Session.Firmware));
  return EXIT_DONE;
}
