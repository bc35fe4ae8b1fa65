// The shortest messaging nodes their renderers can read: one past the last fixed field.
#include "devicepath/to_text/messaging_renderers.h"

namespace {

struct MESSAGING_NODE_MINIMUM {
  UINT8 SubType;
  UINT8 MinimumLength;
};

// Variable-length nodes (USB WWID, DNS, URI) derive their element counts from Length, and
// IPv4 and IPv6 read their gateway fields only at the full length, so only the fixed head
// counts here.
constexpr MESSAGING_NODE_MINIMUM MessagingNodeMinimums[] = {
    {1, 8},    // ATAPI: LUN at 6
    {2, 8},    // SCSI: LUN at 6
    {3, 24},   // Fibre Channel: LUN at 16
    {4, 16},   // 1394: GUID at 8
    {5, 6},    // USB: interface number at 5
    {6, 8},    // I2O: target ID at 4
    {9, 48},   // InfiniBand: device ID at 40
    {11, 37},  // MAC address: interface type at 36
    {12, 19},  // IPv4: static-address flag at 18
    {13, 43},  // IPv6: address origin at 42
    {14, 19},  // UART: stop bits at 18
    {15, 11},  // USB class: device protocol at 10
    {16, 10},  // USB WWID: product ID at 8
    {17, 5},   // Device logical unit: LUN at 4
    {18, 10},  // SATA: LUN at 8
    {19, 19},  // iSCSI: target name from 18, at least its NUL
    {20, 6},   // VLAN: VLAN ID at 4
    {21, 24},  // Fibre Channel Ex: LUN bytes 16 to 23
    {22, 24},  // SAS Ex: relative target port at 22
    {23, 16},  // NVM Express namespace: EUI-64 at 8
    {24, 4},   // URI: bytes from 4 to the end
    {25, 6},   // UFS: LUN at 5
    {26, 5},   // SD: slot number at 4
    {27, 10},  // Bluetooth: address bytes 4 to 9
    {28, 36},  // Wi-Fi: SSID at 4
    {29, 5},   // eMMC: slot number at 4
    {30, 11},  // Bluetooth LE: address type at 10
    {31, 5},   // DNS: IPv6 flag at 4
};

#define MSG_ISCSI_DP 19
#define ISCSI_TARGET_NAME_OFFSET 18

}  // namespace

BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  if (Node->Type != MESSAGING_DEVICE_PATH) return FALSE;
  for (const MESSAGING_NODE_MINIMUM &Entry : MessagingNodeMinimums) {
    if (Entry.SubType != Node->SubType) continue;
    if (Length < Entry.MinimumLength) return FALSE;
    if (Entry.SubType != MSG_ISCSI_DP) return TRUE;
    // The target name prints up to its NUL, which must lie inside the node.
    const UINT8 *Bytes = (const UINT8 *)Node;
    for (UINTN Offset = ISCSI_TARGET_NAME_OFFSET; Offset < Length; Offset++) {
      if (Bytes[Offset] == 0) return TRUE;
    }
    return FALSE;
  }
  return FALSE;
}
