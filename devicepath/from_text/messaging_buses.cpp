// SPDX-License-Identifier: MIT
// The parser of the SATA node (a boot path's, so its own code). The other bus nodes are number
// or field nodes (node_recipes.h).
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

EFI_DEVICE_PATH_PROTOCOL *ParseSata(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[3];
  SplitParameters(Builder, ParameterText, Parameters, 3);
  const CHAR16 *HbaPort = Parameters[0];
  const CHAR16 *MultiplierPort = Parameters[1];
  const CHAR16 *Lun = Parameters[2];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_SATA_DP, sizeof(SATA_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, SATA_DEVICE_PATH, HBAPortNumber, HbaPort);
  // An absent port-multiplier port means the device is attached directly.
  NODE_WRITE(
      Node, SATA_DEVICE_PATH, PortMultiplierPortNumber,
      ParameterIsEmpty(MultiplierPort) ? (UINT16)0xFFFF : (UINT16)TextToUintn(MultiplierPort));
  NODE_WRITE_NUMBER(Builder, Node, SATA_DEVICE_PATH, Lun, Lun);
  return Node;
}
