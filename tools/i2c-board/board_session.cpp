// SPDX-License-Identifier: MIT
#include "tools/i2c-board/board_session.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "sim/board/board_controllers.h"
#include "sim/board/vcd_writer.h"

namespace {

// Simulated ticks per counter read, unless the board file gives them: a pass of the transfer loop
// moves at least one byte; a wait nothing on the board can end doubles the step each read and
// meets its deadline in some 17.
constexpr uint64_t ToolTicksPerCounterRead = 20000;

}  // namespace

// In the initializers Description means the parameter, so BuildBoard gets the caller's object
// while the member keeps a copy. The host back end is made even when an image will run; Start
// picks between them.
BOARD_SESSION::BOARD_SESSION(const BOARD_OPTIONS &Options, const BOARD_DESCRIPTION &Description)
    : Description(Description),
      Board(BuildBoard(Description)),
      Options(Options),
      HostDriver(HostDriverBackEnd()) {}

// Detaches in the destructor body, while the board, the firmware and the driver objects still
// exist.
BOARD_SESSION::~BOARD_SESSION() { Board->Detach(); }

void BOARD_SESSION::CompletePciEnumeration() {
  Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &EnumerationInterface);
}

bool BOARD_SESSION::Start(std::string &Error) {
  Board->Attach();
  Board->Clock().SetTicksPerCounterRead(
      Description.TicksPerCounterRead.value_or(ToolTicksPerCounterRead));
  // Page placement has to be settled before the driver starts, or its first allocations would come
  // from the default placement.
  if (Options.Pages == PAGES::High) {
    Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
  }
  if (Options.Pages == PAGES::None) Firmware.SetNoPages();
  if (Options.ImageFile) {
    // Either Secure Boot or an event log calls for the admission hooks; otherwise the image loads
    // with a default IMAGE_ADMISSION.
    const bool Checked = Security.SecureBoot || Options.EventLogFile;
    Image = DriverImage::Load(*Options.ImageFile, Error,
                              Checked ? Security.Admission() : IMAGE_ADMISSION());
    if (!Image) return false;
    Security.MeasureLoadedImage(Image->Image(), ImageFileDevicePath(*Options.ImageFile));
  }
  if (Options.VcdFile) {
    std::vector<VCD_BUS> Buses;
    for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
      // Controllers without a model are skipped but the rest keep their index: models at 0 and 2
      // give "bus0" and "bus2".
      if (const DwI2cControllerModel *Model = ControllerModel(*Board, Index)) {
        Buses.push_back({"bus" + std::to_string(Index), &Model->Wire()});
      }
    }
    Vcd = std::make_unique<VcdStream>(std::move(Buses));
  }
  if (Options.Enumeration == PCI_ENUMERATION::Before) CompletePciEnumeration();
  // A failing entry point does not make Start false; the caller has to look at EntryStatus.
  EntryStatus = Image ? Image->Start(&ImageHandle, Firmware.SystemTable())
                      : HostDriver->Start(&ImageHandle, Firmware.SystemTable());
  if (Options.Enumeration == PCI_ENUMERATION::After) CompletePciEnumeration();
  return true;
}

void BOARD_SESSION::ForgetWireRecord() {
  const uint64_t Now = Board->Clock().Now();
  // The dump takes the line changes before Forget drops them; in the reverse order they would be
  // missing from the file.
  if (Vcd) Vcd->Take(Now);
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    if (DwI2cControllerModel *Model = ControllerModel(*Board, Index)) Model->Wire().Forget(Now);
  }
}

// Valid only after a Start with --vcd, since Vcd is null otherwise.
bool BOARD_SESSION::WriteVcd(const std::string &Path, std::string &Error) {
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  if (File) {
    // Clearing errno keeps an older error out of the message; EIO stands in when Finish fails
    // without setting it.
    errno = 0;
    if (!Vcd->Finish(File, Board->Clock().Now())) {
      Error = std::strerror(errno != 0 ? errno : EIO);
      return false;
    }
    // Flushing here brings a late write error, such as a full disk, into the check below instead
    // of losing it in the destructor.
    File.flush();
  }
  if (!File) {
    Error = std::strerror(errno);
    return false;
  }
  return true;
}
