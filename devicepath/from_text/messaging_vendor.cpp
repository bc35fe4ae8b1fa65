// SPDX-License-Identifier: MIT
// The messaging vendor node of a terminal type or of the debug port: its GUID alone.
#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

// The parameter text is not used.
EFI_DEVICE_PATH_PROTOCOL *NewFixedVendorNode(NODE_BUILDER *Builder, const EFI_GUID &Guid) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, sizeof(VENDOR_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  WriteGuidBytes(NODE_FIELD_ADDRESS(Node, VENDOR_DEVICE_PATH, Guid), Guid);
  return Node;
}
