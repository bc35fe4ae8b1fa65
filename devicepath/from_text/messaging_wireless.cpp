// SPDX-License-Identifier: MIT
// The parser of the Wi-Fi node (Bluetooth and Bluetooth LE are field nodes, node_recipes.h).
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/network_nodes.h"
#include "support/support.h"

// Builds the Wi-Fi node from its first parameter, the SSID, cutting a name that is too long to the
// size of the field.
EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  CHAR16 *Ssid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_WIFI_DP, sizeof(WIFI_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  constexpr UINTN SsidLimit = sizeof(WIFI_DEVICE_PATH::SSId);
  // Looking one character past the field tells a name that just fits from one that is too long. A
  // name that fills the field has no NUL after it.
  UINTN Length = StrLenBounded(Ssid, SsidLimit + 1);
  if (Length > SsidLimit) {
    Ssid[SsidLimit] = 0;
    Length = SsidLimit;
  }
  CopyLowBytes(NODE_FIELD_ADDRESS(Node, WIFI_DEVICE_PATH, SSId), Ssid, Length);
  return Node;
}
