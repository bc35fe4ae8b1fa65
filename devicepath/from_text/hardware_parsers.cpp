// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsers.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/hardware_nodes.h"

namespace {

// The text names the PCI device first; the node stores the function first.
constexpr NUMBER_NODE PciNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_PCI_DP,
    sizeof(PCI_DEVICE_PATH),
    2,
    {NUMBER_FIELD_OF(PCI_DEVICE_PATH, Function, 1), NUMBER_FIELD_OF(PCI_DEVICE_PATH, Device, 0)}};
constexpr NUMBER_NODE PcCardNumbers = {HARDWARE_DEVICE_PATH,
                                       HW_PCCARD_DP,
                                       sizeof(PCCARD_DEVICE_PATH),
                                       1,
                                       {NUMBER_FIELD_OF(PCCARD_DEVICE_PATH, FunctionNumber, 0)}};
constexpr NUMBER_NODE MemoryMappedNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_MEMMAP_DP,
    sizeof(MEMMAP_DEVICE_PATH),
    3,
    {NUMBER_FIELD_OF(MEMMAP_DEVICE_PATH, MemoryType, 0),
     NUMBER_FIELD_OF(MEMMAP_DEVICE_PATH, StartingAddress, 1),
     NUMBER_FIELD_OF(MEMMAP_DEVICE_PATH, EndingAddress, 2)}};
constexpr NUMBER_NODE CtrlNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_CONTROLLER_DP,
    sizeof(CONTROLLER_DEVICE_PATH),
    1,
    {NUMBER_FIELD_OF(CONTROLLER_DEVICE_PATH, ControllerNumber, 0)}};

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParsePath(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const UINT8 Type = (UINT8)BuildNumber(Builder, NextParameter(&Cursor), 0xFF);
  return ParseGenericNode(Builder, Type, Cursor);
}

EFI_DEVICE_PATH_PROTOCOL *ParseHardwarePath(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseGenericNode(Builder, HARDWARE_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *ParsePci(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, PciNumbers);
}

EFI_DEVICE_PATH_PROTOCOL *ParsePcCard(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, PcCardNumbers);
}

EFI_DEVICE_PATH_PROTOCOL *ParseMemoryMapped(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, MemoryMappedNumbers);
}

EFI_DEVICE_PATH_PROTOCOL *ParseVenHw(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseVendorNode(Builder, ParameterText, HARDWARE_DEVICE_PATH, HW_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *ParseCtrl(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, CtrlNumbers);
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
