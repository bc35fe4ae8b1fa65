// Parsers of the wireless messaging nodes: Bluetooth, Wi-Fi and Bluetooth LE.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "support/support.h"

namespace {

#define MSG_BLUETOOTH_DP 27
#define MSG_WIFI_DP 28
#define MSG_BLUETOOTH_LE_DP 30

#define BLUETOOTH_ADDRESS_DIGITS 12
#define WIFI_SSID_LENGTH 32

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBluetooth(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Address = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP, 10);
  if (Node == nullptr) return nullptr;
  HexTextToBytes(Address, BLUETOOTH_ADDRESS_DIGITS, (UINT8 *)Node + 4, 6);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBluetoothLE(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Address = NextParameter(&Cursor);
  const CHAR16 *AddressType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, 11);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  HexTextToBytes(Address, BLUETOOTH_ADDRESS_DIGITS, Bytes + 4, 6);
  Bytes[10] = (UINT8)TextToUintn(AddressType);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseWiFi(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  CHAR16 *Ssid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_WIFI_DP, 36);
  if (Node == nullptr) return nullptr;
  UINTN Length = StrLenBounded(Ssid, WIFI_SSID_LENGTH + 1);
  if (Length > WIFI_SSID_LENGTH) {
    Ssid[WIFI_SSID_LENGTH] = 0;
    Length = WIFI_SSID_LENGTH;
  }
  CopyLowBytes((UINT8 *)Node + 4, Ssid, Length);
  return Node;
}
