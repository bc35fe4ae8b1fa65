#include "tools/devpath/library_environment.h"

#include "support/support.h"

LIBRARY_ENVIRONMENT::LIBRARY_ENVIRONMENT()
    : SavedSystemTable(SystemTablePointer), SavedBootServices(BootServicesTable) {
  SystemTablePointer = Firmware.SystemTable();
  BootServicesTable = Firmware.BootServices();
}

LIBRARY_ENVIRONMENT::~LIBRARY_ENVIRONMENT() {
  SystemTablePointer = SavedSystemTable;
  BootServicesTable = SavedBootServices;
}
