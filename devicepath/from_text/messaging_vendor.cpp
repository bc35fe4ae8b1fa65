// SPDX-License-Identifier: MIT
// Parsers of the vendor-defined messaging nodes: the general form, the terminal types and the
// debug port.
#include "devicepath/device_path_guids.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

// A vendor node whose only content is its GUID; the parameter text is not used.
EFI_DEVICE_PATH_PROTOCOL *NewFixedVendorNode(NODE_BUILDER *Builder, const EFI_GUID &Guid) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, sizeof(VENDOR_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  WriteGuidBytes(NODE_FIELD_ADDRESS(Node, VENDOR_DEVICE_PATH, Guid), Guid);
  return Node;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseVenMsg(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseVendorNode(Builder, ParameterText, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *ParseVenPcAnsi(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return NewFixedVendorNode(Builder, EFI_PC_ANSI_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return NewFixedVendorNode(Builder, EFI_VT_100_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100Plus(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return NewFixedVendorNode(Builder, EFI_VT_100_PLUS_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *ParseVenUtf8(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return NewFixedVendorNode(Builder, EFI_VT_UTF8_GUID);
}

EFI_DEVICE_PATH_PROTOCOL *ParseDebugPort(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return NewFixedVendorNode(Builder, EFI_DEBUGPORT_PROTOCOL_GUID);
}
