#include "tools/i2c-board/board_session.h"

#include "support/support.h"

BOARD_SESSION::BOARD_SESSION() : Board(DefaultBoard()), Driver(HostDriverBackEnd()) {}

BOARD_SESSION::~BOARD_SESSION() { Board->Detach(); }

void BOARD_SESSION::CompletePciEnumeration() {
  Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &EnumerationInterface);
}

EFI_STATUS BOARD_SESSION::Start() {
  Board->Attach();
  for (auto &Hook : BeforeStart) Hook(*this);
  if (Enumeration == PCI_ENUMERATION::Before) CompletePciEnumeration();
  // The image handle is not kept by the driver; any non-null value serves.
  static int ImageHandle;
  EntryStatus = Driver->Start(&ImageHandle, Firmware.SystemTable());
  if (Enumeration == PCI_ENUMERATION::After) CompletePciEnumeration();
  return EntryStatus;
}
