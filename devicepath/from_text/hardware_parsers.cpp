// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsers.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/hardware_nodes.h"

EFI_DEVICE_PATH_PROTOCOL *ParsePath(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const UINT8 Type = (UINT8)BuildNumber(Builder, NextParameter(&Cursor), 0xFF);
  return ParseGenericNode(Builder, Type, Cursor);
}

EFI_DEVICE_PATH_PROTOCOL *ParseHardwarePath(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseGenericNode(Builder, HARDWARE_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *ParsePci(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *Device = Parameters[0];
  const CHAR16 *Function = Parameters[1];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, HARDWARE_DEVICE_PATH, HW_PCI_DP, sizeof(PCI_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, PCI_DEVICE_PATH, Function, Function);
  NODE_WRITE_NUMBER(Builder, Node, PCI_DEVICE_PATH, Device, Device);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParsePcCard(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Function = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, HARDWARE_DEVICE_PATH, HW_PCCARD_DP, sizeof(PCCARD_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, PCCARD_DEVICE_PATH, FunctionNumber, Function);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseMemoryMapped(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[3];
  SplitParameters(Builder, ParameterText, Parameters, 3);
  const CHAR16 *MemoryType = Parameters[0];
  const CHAR16 *Start = Parameters[1];
  const CHAR16 *End = Parameters[2];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, sizeof(MEMMAP_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, MEMMAP_DEVICE_PATH, MemoryType, MemoryType);
  NODE_WRITE_NUMBER(Builder, Node, MEMMAP_DEVICE_PATH, StartingAddress, Start);
  NODE_WRITE_NUMBER(Builder, Node, MEMMAP_DEVICE_PATH, EndingAddress, End);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseVenHw(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseVendorNode(Builder, ParameterText, HARDWARE_DEVICE_PATH, HW_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *ParseCtrl(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Controller = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Builder, HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP,
                                                 sizeof(CONTROLLER_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, CONTROLLER_DEVICE_PATH, ControllerNumber, Controller);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseBMC(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *InterfaceType = Parameters[0];
  const CHAR16 *BaseAddress = Parameters[1];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, HARDWARE_DEVICE_PATH, HW_BMC_DP, sizeof(BMC_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, BMC_DEVICE_PATH, InterfaceType, InterfaceType);
  // Always hexadecimal, prefix or not.
  NODE_WRITE(Node, BMC_DEVICE_PATH, BaseAddress, HexTextToUint64(BaseAddress));
  return Node;
}
