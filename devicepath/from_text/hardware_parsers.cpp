// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsers.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"
#include "devicepath/nodes/hardware_nodes.h"

// Turns parameter text into generic and BMC hardware nodes. A row whose Type is 0 takes the type
// from the text's first parameter, which moves Cursor on, so ParseGenericNode gets only the rest:
// "4,3,ab" gives type 4 and leaves "3,ab".
EFI_DEVICE_PATH_PROTOCOL *ParseGenericRow(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                          UINT8 Type) {
  CHAR16 *Cursor = ParameterText;
  if (Type == 0) Type = (UINT8)BuildNumber(Builder, NextParameter(&Cursor), 0xFF);
  return ParseGenericNode(Builder, Type, Cursor);
}

// The two texts are split first and point into ParameterText. A base address of "10" is stored as
// 16.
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
