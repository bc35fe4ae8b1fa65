#include "tools/i2c-board/board_session.h"

namespace {

// Simulated ticks per counter read: a pass of the transfer loop moves at least one byte and
// the transfer deadline comes after some 80,000 passes, so a stuck bus gives up quickly.
constexpr uint64_t ToolTicksPerCounterRead = 20000;

}  // namespace

BOARD_SESSION::BOARD_SESSION(const BOARD_OPTIONS &Options)
    : Board(DefaultBoard()), Options(Options), Driver(HostDriverBackEnd()) {}

BOARD_SESSION::~BOARD_SESSION() { Board->Detach(); }

void BOARD_SESSION::CompletePciEnumeration() {
  Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &EnumerationInterface);
}

bool BOARD_SESSION::Start(std::string &Error) {
  Board->Attach();
  Board->Clock().SetTicksPerCounterRead(ToolTicksPerCounterRead);
  if (Options.Pages == PAGES::High) {
    Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
  }
  if (Options.Pages == PAGES::None) Firmware.SetNoPages();
  if (Options.ImageFile) {
    auto Image = LoadImageDriverBackEnd(*Options.ImageFile, Error);
    if (!Image) return false;
    Driver = std::move(Image);
  }
  if (Options.Enumeration == PCI_ENUMERATION::Before) CompletePciEnumeration();
  EntryStatus = Driver->Start(&ImageHandle, Firmware.SystemTable());
  if (Options.Enumeration == PCI_ENUMERATION::After) CompletePciEnumeration();
  return true;
}
