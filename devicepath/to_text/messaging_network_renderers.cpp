// Text forms of the messaging nodes for networks and wireless links.
#include "devicepath/to_text/messaging_renderers.h"

#include "devicepath/to_text/hex_bytes_text.h"
#include "support/support.h"

namespace {

const UINT8 *NodeBytes(const EFI_DEVICE_PATH_PROTOCOL *Node) { return (const UINT8 *)Node; }

VOID AppendIpv4AddressText(TEXT_POOL *Pool, const UINT8 *Address) {
  TextPoolAppend(Pool, u"%d.%d.%d.%d", (UINTN)Address[0], (UINTN)Address[1], (UINTN)Address[2],
                 (UINTN)Address[3]);
}

#define IP_PROTOCOL_TCP 6
#define IP_PROTOCOL_UDP 17

VOID AppendIpProtocolText(TEXT_POOL *Pool, UINT16 Protocol) {
  if (Protocol == IP_PROTOCOL_TCP) {
    TextPoolAppend(Pool, u"TCP");
  } else if (Protocol == IP_PROTOCOL_UDP) {
    TextPoolAppend(Pool, u"UDP");
  } else {
    TextPoolAppend(Pool, u"0x%x", (UINTN)Protocol);
  }
}

// Interface types 0 and 1 (reserved, Ethernet) carry a six-byte address; others use all 32.
#define MAC_ADDRESS_SIZE 32
#define ETHERNET_ADDRESS_SIZE 6

// Node lengths that carry the optional trailing fields.
#define IPV4_NODE_WITH_GATEWAY_LENGTH 27
#define IPV6_NODE_WITH_GATEWAY_LENGTH 60

constexpr const CHAR16 *Ipv6OriginTexts[] = {u",Static,", u",StatelessAutoConfigure,"};

#define ISCSI_HEADER_DIGEST_CRC32C 0x0002
#define ISCSI_DATA_DIGEST_CRC32C 0x0008
#define ISCSI_AUTHENTICATION_NONE 0x0800
#define ISCSI_AUTHENTICATION_CHAP_UNI 0x1000

#define DNS_SERVERS_OFFSET 5
#define DNS_SERVER_SLOT_SIZE 16

#define URI_OFFSET 4
#define WIFI_SSID_SIZE 32

}  // namespace

VOID AppendIpv6AddressText(TEXT_POOL *Pool, const UINT8 *Address) {
  TextPoolAppend(Pool, u"%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x",
                 (UINTN)Address[0], (UINTN)Address[1], (UINTN)Address[2], (UINTN)Address[3],
                 (UINTN)Address[4], (UINTN)Address[5], (UINTN)Address[6], (UINTN)Address[7],
                 (UINTN)Address[8], (UINTN)Address[9], (UINTN)Address[10], (UINTN)Address[11],
                 (UINTN)Address[12], (UINTN)Address[13], (UINTN)Address[14], (UINTN)Address[15]);
}

VOID EFIAPI RenderMACNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINT8 InterfaceType = Bytes[36];
  TextPoolAppend(Pool, u"MAC(");
  AppendHexBytes(Pool, Bytes + 4, InterfaceType <= 1 ? ETHERNET_ADDRESS_SIZE : MAC_ADDRESS_SIZE);
  TextPoolAppend(Pool, u",0x%x)", (UINTN)InterfaceType);
}

VOID EFIAPI RenderIPv4Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"IPv4(");
  AppendIpv4AddressText(Pool, Bytes + 8);
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppend(Pool, u")");
    return;
  }
  TextPoolAppend(Pool, u",");
  AppendIpProtocolText(Pool, ReadUnaligned16(Bytes + 16));
  TextPoolAppend(Pool, u",%s,", Bytes[18] != 0 ? u"Static" : u"DHCP");
  AppendIpv4AddressText(Pool, Bytes + 4);
  if (DevicePathNodeLength(Node) == IPV4_NODE_WITH_GATEWAY_LENGTH) {
    TextPoolAppend(Pool, u",");
    AppendIpv4AddressText(Pool, Bytes + 19);
    TextPoolAppend(Pool, u",");
    AppendIpv4AddressText(Pool, Bytes + 23);
  }
  TextPoolAppend(Pool, u")");
}

VOID EFIAPI RenderIPv6Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"IPv6(");
  AppendIpv6AddressText(Pool, Bytes + 20);
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppend(Pool, u")");
    return;
  }
  TextPoolAppend(Pool, u",");
  AppendIpProtocolText(Pool, ReadUnaligned16(Bytes + 40));
  UINT8 Origin = Bytes[42];
  TextPoolAppend(Pool, Origin < sizeof(Ipv6OriginTexts) / sizeof(Ipv6OriginTexts[0])
                           ? Ipv6OriginTexts[Origin]
                           : u",StatefulAutoConfigure,");
  AppendIpv6AddressText(Pool, Bytes + 4);
  if (DevicePathNodeLength(Node) == IPV6_NODE_WITH_GATEWAY_LENGTH) {
    TextPoolAppend(Pool, u",0x%x,", (UINTN)Bytes[43]);
    AppendIpv6AddressText(Pool, Bytes + 44);
  }
  TextPoolAppend(Pool, u")");
}

VOID EFIAPI RenderiSCSINode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINT16 LoginOptions = ReadUnaligned16(Bytes + 6);
  TextPoolAppend(Pool, u"iSCSI(%a,0x%x,0x", (const CHAR8 *)(Bytes + 18),
                 (UINTN)ReadUnaligned16(Bytes + 16));
  AppendHexBytes(Pool, Bytes + 8, 8);
  TextPoolAppend(Pool, u",%s,",
                 (LoginOptions & ISCSI_HEADER_DIGEST_CRC32C) != 0 ? u"CRC32C" : u"None");
  TextPoolAppend(Pool, u"%s,",
                 (LoginOptions & ISCSI_DATA_DIGEST_CRC32C) != 0 ? u"CRC32C" : u"None");
  TextPoolAppend(Pool, u"%s,",
                 (LoginOptions & ISCSI_AUTHENTICATION_NONE) != 0       ? u"None"
                 : (LoginOptions & ISCSI_AUTHENTICATION_CHAP_UNI) != 0 ? u"CHAP_UNI"
                                                                       : u"CHAP_BI");
  TextPoolAppend(Pool, u"%s)", ReadUnaligned16(Bytes + 4) == 0 ? u"TCP" : u"reserved");
}

VOID EFIAPI RenderVlanNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"Vlan(%d)", (UINTN)ReadUnaligned16(NodeBytes(Node) + 4));
}

VOID EFIAPI RenderDnsNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINTN Length = DevicePathNodeLength(Node);
  UINTN ServerCount = Length < DNS_SERVERS_OFFSET + DNS_SERVER_SLOT_SIZE
                          ? 0
                          : (Length - DNS_SERVERS_OFFSET) / DNS_SERVER_SLOT_SIZE;
  BOOLEAN IsIpv6 = Bytes[4] != 0;
  TextPoolAppend(Pool, u"Dns(");
  for (UINTN Index = 0; Index < ServerCount; Index++) {
    if (Index != 0) TextPoolAppend(Pool, u",");
    const UINT8 *Slot = Bytes + DNS_SERVERS_OFFSET + Index * DNS_SERVER_SLOT_SIZE;
    if (IsIpv6) {
      AppendIpv6AddressText(Pool, Slot);
    } else {
      AppendIpv4AddressText(Pool, Slot);
    }
  }
  TextPoolAppend(Pool, u")");
}

// The URI bytes fill the node to its end and need not be terminated; they print through a
// terminated pool copy, or, when that copy cannot be had, byte by byte from the node, which
// gives the same text.
VOID EFIAPI RenderUriNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Uri = NodeBytes(Node) + URI_OFFSET;
  UINTN UriLength = DevicePathNodeLength(Node) - URI_OFFSET;

  CHAR8 *Copy = (CHAR8 *)AllocateBootPool(UriLength + 1);
  if (Copy != nullptr) {
    CopyBytes(Copy, Uri, UriLength);
    Copy[UriLength] = 0;
    TextPoolAppend(Pool, u"Uri(%a)", Copy);
    FreeBootPool(Copy);
    return;
  }

  TextPoolAppend(Pool, u"Uri(");
  for (UINTN Index = 0; Index < UriLength && Uri[Index] != 0; Index++) {
    TextPoolAppend(Pool, u"%c", (UINTN)Uri[Index]);
  }
  TextPoolAppend(Pool, u")");
}

VOID EFIAPI RenderBluetoothNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"Bluetooth(%02x%02x%02x%02x%02x%02x)", (UINTN)Bytes[4], (UINTN)Bytes[5],
                 (UINTN)Bytes[6], (UINTN)Bytes[7], (UINTN)Bytes[8], (UINTN)Bytes[9]);
}

VOID EFIAPI RenderWiFiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  CHAR8 Ssid[WIFI_SSID_SIZE + 1];
  CopyBytes(Ssid, NodeBytes(Node) + 4, WIFI_SSID_SIZE);
  Ssid[WIFI_SSID_SIZE] = 0;
  TextPoolAppend(Pool, u"Wi-Fi(%a)", Ssid);
}

VOID EFIAPI RenderBluetoothLENode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", (UINTN)Bytes[4],
                 (UINTN)Bytes[5], (UINTN)Bytes[6], (UINTN)Bytes[7], (UINTN)Bytes[8],
                 (UINTN)Bytes[9], (UINTN)Bytes[10]);
}
