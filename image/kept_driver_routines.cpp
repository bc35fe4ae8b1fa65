// SPDX-License-Identifier: MIT
// The bus transfer at its default timing: the simulator drives it directly and nothing in the
// driver calls it, so the link keeps it through this pointer (/include:KeptBusTransfer).
//
// The routines and globals the tests find by name in the link map and call or set from outside.
// This file is compiled without link-time optimisation, so each reference here makes its symbol
// visible outside the optimised code: the optimiser keeps it whole, under its name and with the
// UEFI calling convention, instead of inlining it away or reshaping its parameters. Nothing
// refers to the table itself, so the link then drops it (/opt:ref).
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "devicepath/to_text/text_pool.h"
#include "i2c/controller_probe.h"
#include "i2c/driver_entry.h"
#include "i2c/i2c_operations.h"
#include "print/print.h"
#include "support/support.h"

extern "C" const decltype(&I2cBusTransfer) KeptBusTransfer = I2cBusTransfer;

struct NAMED_FOR_TESTS {
  EFI_SYSTEM_TABLE **SystemTable;
  EFI_BOOT_SERVICES **BootServices;
  VOID **Hobs;
  VOID **DxeServices;
  I2C_CONTROLLER_INSTANCE **Instances;
  decltype(&PciEnumerationCompleteNotify) Notify;
  decltype(&GetBaseAddress) BaseAddress;
  decltype(&GetBusFrequency) BusFrequency;
  decltype(&SetBusFrequency) SetFrequency;
  decltype(&Transfer) TransferOperation;
  decltype(&Reset) ResetOperation;
  decltype(&SetMode) Mode;
  decltype(&ProbeController) Probe;
  decltype(&DevicePathToText) PathToText;
  decltype(&DevicePathNodeToText) NodeToText;
  decltype(&TextToDevicePath) TextToPath;
  decltype(&TextToDeviceNode) TextToNode;
  decltype(&PrintCore) Print;
  decltype(&TextPoolAppend) Append;
};

extern "C" const NAMED_FOR_TESTS NamedForTests = {&SystemTablePointer,
                                                  &BootServicesTable,
                                                  &HobList,
                                                  &DxeServicesTable,
                                                  &ControllerInstances,
                                                  PciEnumerationCompleteNotify,
                                                  GetBaseAddress,
                                                  GetBusFrequency,
                                                  SetBusFrequency,
                                                  Transfer,
                                                  Reset,
                                                  SetMode,
                                                  ProbeController,
                                                  DevicePathToText,
                                                  DevicePathNodeToText,
                                                  TextToDevicePath,
                                                  TextToDeviceNode,
                                                  PrintCore,
                                                  TextPoolAppend};
