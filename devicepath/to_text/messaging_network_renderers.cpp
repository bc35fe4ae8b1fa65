// Text forms of the messaging nodes for networks and wireless links.
#include "devicepath/to_text/messaging_renderers.h"

#include "devicepath/nodes/network_nodes.h"
#include "devicepath/to_text/hex_bytes_text.h"
#include "support/support.h"

namespace {

VOID AppendIpv4AddressText(TEXT_POOL *Pool, const UINT8 *Address) {
  TextPoolAppend(Pool, u"%d.%d.%d.%d", (UINTN)Address[0], (UINTN)Address[1], (UINTN)Address[2],
                 (UINTN)Address[3]);
}

VOID AppendIpProtocolText(TEXT_POOL *Pool, UINT16 Protocol) {
  if (Protocol == IP_PROTOCOL_TCP) {
    TextPoolAppend(Pool, u"TCP");
  } else if (Protocol == IP_PROTOCOL_UDP) {
    TextPoolAppend(Pool, u"UDP");
  } else {
    TextPoolAppend(Pool, u"0x%x", (UINTN)Protocol);
  }
}

constexpr const CHAR16 *Ipv6OriginTexts[] = {u",Static,", u",StatelessAutoConfigure,"};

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
  UINT8 InterfaceType = NODE_READ(Node, MAC_ADDR_DEVICE_PATH, IfType);
  TextPoolAppend(Pool, u"MAC(");
  AppendHexBytes(
      Pool, NODE_FIELD_ADDRESS(Node, MAC_ADDR_DEVICE_PATH, MacAddress),
      InterfaceType <= 1 ? ETHERNET_ADDRESS_SIZE : sizeof(MAC_ADDR_DEVICE_PATH::MacAddress));
  TextPoolAppend(Pool, u",0x%x)", (UINTN)InterfaceType);
}

VOID EFIAPI RenderIPv4Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"IPv4(");
  AppendIpv4AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, RemoteIpAddress));
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppend(Pool, u")");
    return;
  }
  TextPoolAppend(Pool, u",");
  AppendIpProtocolText(Pool, NODE_READ(Node, IPv4_DEVICE_PATH, Protocol));
  TextPoolAppend(Pool, u",%s,",
                 NODE_READ(Node, IPv4_DEVICE_PATH, StaticIpAddress) != 0 ? u"Static" : u"DHCP");
  AppendIpv4AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, LocalIpAddress));
  if (DevicePathNodeLength(Node) == sizeof(IPv4_DEVICE_PATH)) {
    TextPoolAppend(Pool, u",");
    AppendIpv4AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, GatewayIpAddress));
    TextPoolAppend(Pool, u",");
    AppendIpv4AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, SubnetMask));
  }
  TextPoolAppend(Pool, u")");
}

VOID EFIAPI RenderIPv6Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"IPv6(");
  AppendIpv6AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, RemoteIpAddress));
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppend(Pool, u")");
    return;
  }
  TextPoolAppend(Pool, u",");
  AppendIpProtocolText(Pool, NODE_READ(Node, IPv6_DEVICE_PATH, Protocol));
  UINT8 Origin = NODE_READ(Node, IPv6_DEVICE_PATH, IpAddressOrigin);
  TextPoolAppend(Pool, Origin < sizeof(Ipv6OriginTexts) / sizeof(Ipv6OriginTexts[0])
                           ? Ipv6OriginTexts[Origin]
                           : u",StatefulAutoConfigure,");
  AppendIpv6AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, LocalIpAddress));
  if (DevicePathNodeLength(Node) == sizeof(IPv6_DEVICE_PATH)) {
    TextPoolAppend(Pool, u",0x%x,", (UINTN)NODE_READ(Node, IPv6_DEVICE_PATH, PrefixLength));
    AppendIpv6AddressText(Pool, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, GatewayIpAddress));
  }
  TextPoolAppend(Pool, u")");
}

VOID EFIAPI RenderiSCSINode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINT16 LoginOptions = NODE_READ(Node, ISCSI_DEVICE_PATH, LoginOption);
  TextPoolAppend(Pool, u"iSCSI(%a,0x%x,0x",
                 (const CHAR8 *)(NodeAddress(Node) + sizeof(ISCSI_DEVICE_PATH)),
                 (UINTN)NODE_READ(Node, ISCSI_DEVICE_PATH, TargetPortalGroupTag));
  AppendHexBytes(Pool, NODE_FIELD_ADDRESS(Node, ISCSI_DEVICE_PATH, Lun),
                 sizeof(ISCSI_DEVICE_PATH::Lun));
  TextPoolAppend(Pool, u",%s,",
                 (LoginOptions & ISCSI_HEADER_DIGEST_CRC32C) != 0 ? u"CRC32C" : u"None");
  TextPoolAppend(Pool, u"%s,",
                 (LoginOptions & ISCSI_DATA_DIGEST_CRC32C) != 0 ? u"CRC32C" : u"None");
  TextPoolAppend(Pool, u"%s,",
                 (LoginOptions & ISCSI_AUTHENTICATION_NONE) != 0       ? u"None"
                 : (LoginOptions & ISCSI_AUTHENTICATION_CHAP_UNI) != 0 ? u"CHAP_UNI"
                                                                       : u"CHAP_BI");
  TextPoolAppend(Pool, u"%s)",
                 NODE_READ(Node, ISCSI_DEVICE_PATH, NetworkProtocol) == 0 ? u"TCP" : u"reserved");
}

VOID EFIAPI RenderVlanNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"Vlan(%d)", (UINTN)NODE_READ(Node, VLAN_DEVICE_PATH, VlanId));
}

VOID EFIAPI RenderDnsNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINTN Length = DevicePathNodeLength(Node);
  UINTN ServerCount = Length < sizeof(DNS_DEVICE_PATH)
                          ? 0
                          : (Length - sizeof(DNS_DEVICE_PATH)) / DNS_SERVER_ADDRESS_SIZE;
  BOOLEAN IsIpv6 = NODE_READ(Node, DNS_DEVICE_PATH, IsIPv6) != 0;
  TextPoolAppend(Pool, u"Dns(");
  for (UINTN Index = 0; Index < ServerCount; Index++) {
    if (Index != 0) TextPoolAppend(Pool, u",");
    const UINT8 *Slot =
        NodeAddress(Node) + sizeof(DNS_DEVICE_PATH) + Index * DNS_SERVER_ADDRESS_SIZE;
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
  const UINT8 *Uri = NodeAddress(Node) + sizeof(URI_DEVICE_PATH);
  UINTN UriLength = DevicePathNodeLength(Node) - sizeof(URI_DEVICE_PATH);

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
  const UINT8 *Address = NODE_FIELD_ADDRESS(Node, BLUETOOTH_DEVICE_PATH, BDAddr);
  TextPoolAppend(Pool, u"Bluetooth(%02x%02x%02x%02x%02x%02x)", (UINTN)Address[0], (UINTN)Address[1],
                 (UINTN)Address[2], (UINTN)Address[3], (UINTN)Address[4], (UINTN)Address[5]);
}

VOID EFIAPI RenderWiFiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  CHAR8 Ssid[sizeof(WIFI_DEVICE_PATH::SSId) + 1];
  CopyBytes(Ssid, NODE_FIELD_ADDRESS(Node, WIFI_DEVICE_PATH, SSId), sizeof(WIFI_DEVICE_PATH::SSId));
  Ssid[sizeof(WIFI_DEVICE_PATH::SSId)] = 0;
  TextPoolAppend(Pool, u"Wi-Fi(%a)", Ssid);
}

VOID EFIAPI RenderBluetoothLENode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Address = NODE_FIELD_ADDRESS(Node, BLUETOOTH_LE_DEVICE_PATH, Address);
  TextPoolAppend(Pool, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", (UINTN)Address[0],
                 (UINTN)Address[1], (UINTN)Address[2], (UINTN)Address[3], (UINTN)Address[4],
                 (UINTN)Address[5], (UINTN)NODE_READ(Node, BLUETOOTH_LE_DEVICE_PATH, AddressType));
}
