// SPDX-License-Identifier: MIT
// Parsers of the wireless messaging nodes: Bluetooth, Wi-Fi and Bluetooth LE.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/network_nodes.h"
#include "support/support.h"

EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Address = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP,
                                                 sizeof(BLUETOOTH_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  HexTextToBytes(Address, 2 * sizeof(BLUETOOTH_DEVICE_PATH::BDAddr),
                 NODE_FIELD_ADDRESS(Node, BLUETOOTH_DEVICE_PATH, BDAddr),
                 sizeof(BLUETOOTH_DEVICE_PATH::BDAddr));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *Address = Parameters[0];
  const CHAR16 *AddressType = Parameters[1];
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(
      Builder, MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, sizeof(BLUETOOTH_LE_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  HexTextToBytes(Address, 2 * sizeof(BLUETOOTH_LE_DEVICE_PATH::Address),
                 NODE_FIELD_ADDRESS(Node, BLUETOOTH_LE_DEVICE_PATH, Address),
                 sizeof(BLUETOOTH_LE_DEVICE_PATH::Address));
  NODE_WRITE_NUMBER(Builder, Node, BLUETOOTH_LE_DEVICE_PATH, AddressType, AddressType);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  CHAR16 *Ssid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_WIFI_DP, sizeof(WIFI_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  constexpr UINTN SsidLimit = sizeof(WIFI_DEVICE_PATH::SSId);
  UINTN Length = StrLenBounded(Ssid, SsidLimit + 1);
  if (Length > SsidLimit) {
    Ssid[SsidLimit] = 0;
    Length = SsidLimit;
  }
  CopyLowBytes(NODE_FIELD_ADDRESS(Node, WIFI_DEVICE_PATH, SSId), Ssid, Length);
  return Node;
}
