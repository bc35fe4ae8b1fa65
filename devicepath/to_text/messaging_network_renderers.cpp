// SPDX-License-Identifier: MIT
// Text forms of the messaging nodes for networks and wireless links.
#include "devicepath/to_text/messaging_renderers.h"

#include "devicepath/nodes/network_nodes.h"
#include "devicepath/to_text/hex_bytes_text.h"
#include "devicepath/to_text/node_text.h"
#include "print/print.h"
#include "support/support.h"

namespace {

// "255.255.255.255" and its NUL.
constexpr UINTN IPV4_TEXT_SIZE = 16;
// Eight groups of four digits, seven colons and the NUL.
constexpr UINTN IPV6_TEXT_SIZE = 40;
// "0xFFFF" and its NUL.
constexpr UINTN PROTOCOL_TEXT_SIZE = 8;

// Writes the four bytes in storage order as unpadded decimals, for example 192.168.0.1. The
// caller's buffer is returned so that the call can stand as a print argument, and the result lives
// only as long as that buffer. Taking the array by reference makes the compiler check its size.
const CHAR16 *Ipv4AddressText(CHAR16 (&Text)[IPV4_TEXT_SIZE], const UINT8 *Address) {
  PrintToBuffer(Text, IPV4_TEXT_SIZE, PRINT_WIDE_OUTPUT, "%d.%d.%d.%d", (UINTN)Address[0],
                (UINTN)Address[1], (UINTN)Address[2], (UINTN)Address[3]);
  return Text;
}

// Groups of two bytes, each as four digits, joined by ":".
const CHAR16 *Ipv6AddressText(CHAR16 (&Text)[IPV6_TEXT_SIZE], const UINT8 *Address) {
  // All eight groups are written in full with no "::" shortening, so the text is always 39
  // characters long; AppendIpv6AddressText relies on that.
  for (UINTN Group = 0; Group < 8; Group++) {
    // The loop writes no terminator of its own and relies on HexBytesText to end its digits with a
    // NUL. For group 7 that falls on 5 * 7 + 4 = 39, the last element. In earlier groups the colon
    // takes that place, so it must be written after the digits.
    HexBytesText(Text + 5 * Group, Address + 2 * Group, 2);
    if (Group < 7) Text[5 * Group + 4] = u':';
  }
  return Text;
}

// Callers must use the returned pointer, not Text: for TCP and UDP the result is a literal and the
// buffer is left unwritten.
const CHAR16 *IpProtocolText(CHAR16 (&Text)[PROTOCOL_TEXT_SIZE], UINT16 Protocol) {
  if (Protocol == IP_PROTOCOL_TCP) return u"TCP";
  if (Protocol == IP_PROTOCOL_UDP) return u"UDP";
  PrintToBuffer(Text, PROTOCOL_TEXT_SIZE, PRINT_WIDE_OUTPUT, "0x%x", (UINTN)Protocol);
  return Text;
}

// "%02x" of each of the six address bytes, in storage order.
VOID AppendBluetoothAddress(NODE_TEXT &Text, const UINT8 *Address) {
  UINT64 Value = 0;
  // The first byte ends up most significant, so printing the 48-bit number keeps storage order.
  // The fixed 12 digits preserve leading zeros: 00 11 22 33 44 55 prints as 001122334455.
  for (UINTN Index = 0; Index < 6; Index++) Value = Value << 8 | Address[Index];
  Text.HexDigits(Value, 12);
}

}  // namespace

VOID AppendIpv6AddressText(TEXT_POOL *Pool, const UINT8 *Address) {
  CHAR16 Text[IPV6_TEXT_SIZE];
  TextPoolAppendText(Pool, Ipv6AddressText(Text, Address), IPV6_TEXT_SIZE - 1);
}

VOID EFIAPI RenderMACNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINT8 InterfaceType = NODE_READ(Node, MAC_ADDR_DEVICE_PATH, IfType);
  // Two digits for each byte of the whole address field, plus the NUL, so the longer of the two
  // cases below fits.
  CHAR16 Address[2 * sizeof(MAC_ADDR_DEVICE_PATH::MacAddress) + 1];
  // Interface types 0 and 1 print only the first ETHERNET_ADDRESS_SIZE bytes. Other types say
  // nothing here about the address length, so the whole field is printed, padding included.
  HexBytesText(
      Address, NODE_FIELD_ADDRESS(Node, MAC_ADDR_DEVICE_PATH, MacAddress),
      InterfaceType <= 1 ? ETHERNET_ADDRESS_SIZE : sizeof(MAC_ADDR_DEVICE_PATH::MacAddress));
  TextPoolAppendAscii(Pool, "MAC(%s,0x%x)", Address, (UINTN)InterfaceType);
}

// Has three forms: the remote address alone for display, four items when the node is not of full
// length, and six with gateway and subnet mask.
VOID EFIAPI RenderIPv4Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  CHAR16 Remote[IPV4_TEXT_SIZE];
  Ipv4AddressText(Remote, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, RemoteIpAddress));
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppendAscii(Pool, "IPv4(%s)", Remote);
    return;
  }
  CHAR16 Protocol[PROTOCOL_TEXT_SIZE];
  CHAR16 Local[IPV4_TEXT_SIZE];
  const CHAR16 *ProtocolWord =
      IpProtocolText(Protocol, NODE_READ(Node, IPv4_DEVICE_PATH, Protocol));
  const CHAR16 *Origin =
      NODE_READ(Node, IPv4_DEVICE_PATH, StaticIpAddress) != 0 ? u"Static" : u"DHCP";
  Ipv4AddressText(Local, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, LocalIpAddress));
  // The gateway and mask are read only past this test, since a shorter node does not contain them.
  // The test is for equality, so a node longer than the structure also prints the four-item form.
  if (DevicePathNodeLength(Node) != sizeof(IPv4_DEVICE_PATH)) {
    TextPoolAppendAscii(Pool, "IPv4(%s,%s,%s,%s)", Remote, ProtocolWord, Origin, Local);
    return;
  }
  CHAR16 Gateway[IPV4_TEXT_SIZE];
  CHAR16 SubnetMask[IPV4_TEXT_SIZE];
  Ipv4AddressText(Gateway, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, GatewayIpAddress));
  Ipv4AddressText(SubnetMask, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, SubnetMask));
  TextPoolAppendAscii(Pool, "IPv4(%s,%s,%s,%s,%s,%s)", Remote, ProtocolWord, Origin, Local, Gateway,
                      SubnetMask);
}

// Follows the same three forms as RenderIPv4Node, but the full one adds the prefix length and the
// gateway.
VOID EFIAPI RenderIPv6Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  CHAR16 Remote[IPV6_TEXT_SIZE];
  Ipv6AddressText(Remote, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, RemoteIpAddress));
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppendAscii(Pool, "IPv6(%s)", Remote);
    return;
  }
  CHAR16 Protocol[PROTOCOL_TEXT_SIZE];
  CHAR16 Local[IPV6_TEXT_SIZE];
  const CHAR16 *ProtocolWord =
      IpProtocolText(Protocol, NODE_READ(Node, IPv6_DEVICE_PATH, Protocol));
  UINT8 Origin = NODE_READ(Node, IPv6_DEVICE_PATH, IpAddressOrigin);
  // Origin values above 1 all read as StatefulAutoConfigure.
  const CHAR16 *OriginText = Origin == 0   ? u"Static"
                             : Origin == 1 ? u"StatelessAutoConfigure"
                                           : u"StatefulAutoConfigure";
  Ipv6AddressText(Local, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, LocalIpAddress));
  // Prefix length and gateway must not be read before this test, as a shorter node ends ahead of
  // them.
  if (DevicePathNodeLength(Node) != sizeof(IPv6_DEVICE_PATH)) {
    TextPoolAppendAscii(Pool, "IPv6(%s,%s,%s,%s)", Remote, ProtocolWord, OriginText, Local);
    return;
  }
  CHAR16 Gateway[IPV6_TEXT_SIZE];
  Ipv6AddressText(Gateway, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, GatewayIpAddress));
  TextPoolAppendAscii(Pool, "IPv6(%s,%s,%s,%s,0x%x,%s)", Remote, ProtocolWord, OriginText, Local,
                      (UINTN)NODE_READ(Node, IPv6_DEVICE_PATH, PrefixLength), Gateway);
}

VOID EFIAPI RenderiSCSINode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINT16 LoginOptions = NODE_READ(Node, ISCSI_DEVICE_PATH, LoginOption);
  // The target name is printed straight from the node up to its NUL, so that NUL must lie inside
  // the node; MessagingNodeFitsRenderer checks this. In the login options the "none"
  // authentication bit wins over the CHAP_UNI bit, and CHAP_BI is what remains when neither is
  // set. Options of 0 therefore print None,None,CHAP_BI.
  TextPoolAppendAscii(
      Pool, "iSCSI(%a,0x%x,0x%s,%s,%s,%s,%s)",
      (const CHAR8 *)(NodeAddress(Node) + sizeof(ISCSI_DEVICE_PATH)),
      (UINTN)NODE_READ(Node, ISCSI_DEVICE_PATH, TargetPortalGroupTag),
      NODE_FIELD_HEX(Node, ISCSI_DEVICE_PATH, Lun),
      (LoginOptions & ISCSI_HEADER_DIGEST_CRC32C) != 0 ? u"CRC32C" : u"None",
      (LoginOptions & ISCSI_DATA_DIGEST_CRC32C) != 0 ? u"CRC32C" : u"None",
      (LoginOptions & ISCSI_AUTHENTICATION_NONE) != 0       ? u"None"
      : (LoginOptions & ISCSI_AUTHENTICATION_CHAP_UNI) != 0 ? u"CHAP_UNI"
                                                            : u"CHAP_BI",
      NODE_READ(Node, ISCSI_DEVICE_PATH, NetworkProtocol) == 0 ? u"TCP" : u"reserved");
}

VOID EFIAPI RenderVlanNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppendAscii(Pool, "Vlan(%d)", (UINTN)NODE_READ(Node, VLAN_DEVICE_PATH, VlanId));
}

VOID EFIAPI RenderDnsNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINTN Length = DevicePathNodeLength(Node);
  // The comparison prevents the unsigned subtraction from wrapping, and a partial last slot is
  // ignored. With a 5-byte head and 16-byte slots, a Length of 37 gives (37 - 5) / 16 = 2 servers.
  UINTN ServerCount = Length < sizeof(DNS_DEVICE_PATH)
                          ? 0
                          : (Length - sizeof(DNS_DEVICE_PATH)) / DNS_SERVER_ADDRESS_SIZE;
  // One flag covers the whole list, so IPv4 and IPv6 servers cannot be mixed in a node.
  BOOLEAN IsIpv6 = NODE_READ(Node, DNS_DEVICE_PATH, IsIPv6) != 0;
  TextPoolAppendAscii(Pool, "Dns(");
  // One append per server, with the comma before it.
  for (UINTN Index = 0; Index < ServerCount; Index++) {
    const CHAR8 *Format = Index != 0 ? ",%s" : "%s";
    // Slots have the same size for both address families; an IPv4 server uses just the first four
    // bytes of its slot.
    const UINT8 *Slot =
        NodeAddress(Node) + sizeof(DNS_DEVICE_PATH) + Index * DNS_SERVER_ADDRESS_SIZE;
    if (IsIpv6) {
      CHAR16 Text[IPV6_TEXT_SIZE];
      TextPoolAppendAscii(Pool, Format, Ipv6AddressText(Text, Slot));
    } else {
      CHAR16 Text[IPV4_TEXT_SIZE];
      TextPoolAppendAscii(Pool, Format, Ipv4AddressText(Text, Slot));
    }
  }
  // Written even when there are no servers, which gives Dns().
  TextPoolAppendCharacter(Pool, u')');
}

// The URI bytes fill the node to its end and need not be terminated; they print through a
// terminated pool copy, or, when that copy cannot be had, byte by byte from the node, which
// gives the same text.
VOID EFIAPI RenderUriNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Uri = NodeAddress(Node) + sizeof(URI_DEVICE_PATH);
  // The subtraction is unsigned, so the node must be at least as long as its header; a node of
  // exactly that length gives Uri().
  UINTN UriLength = DevicePathNodeLength(Node) - sizeof(URI_DEVICE_PATH);

  // The extra byte holds the NUL that %a needs, and it keeps the request above zero for an empty
  // URI.
  CHAR8 *Copy = (CHAR8 *)AllocateBootPool(UriLength + 1);
  if (Copy != nullptr) {
    CopyBytes(Copy, Uri, UriLength);
    Copy[UriLength] = 0;
    TextPoolAppendAscii(Pool, "Uri(%a)", Copy);
    FreeBootPool(Copy);
    return;
  }

  TextPoolAppendAscii(Pool, "Uri(");
  // Stops at an embedded NUL as well as at the node's end, because %a on the copy would stop there
  // too.
  for (UINTN Index = 0; Index < UriLength && Uri[Index] != 0; Index++) {
    TextPoolAppendCharacter(Pool, Uri[Index]);
  }
  TextPoolAppendCharacter(Pool, u')');
}

VOID EFIAPI RenderBluetoothNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  NODE_TEXT Text(Pool, u"Bluetooth");
  AppendBluetoothAddress(Text, NODE_FIELD_ADDRESS(Node, BLUETOOTH_DEVICE_PATH, BDAddr));
  Text.Close();
}

VOID EFIAPI RenderWiFiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // An SSID may fill its whole field and leave no NUL, so the copy has one more byte for it. A
  // shorter SSID ends at its first NUL.
  CHAR8 Ssid[sizeof(WIFI_DEVICE_PATH::SSId) + 1];
  CopyBytes(Ssid, NODE_FIELD_ADDRESS(Node, WIFI_DEVICE_PATH, SSId), sizeof(WIFI_DEVICE_PATH::SSId));
  Ssid[sizeof(WIFI_DEVICE_PATH::SSId)] = 0;
  TextPoolAppendAscii(Pool, "Wi-Fi(%a)", Ssid);
}

VOID EFIAPI RenderBluetoothLENode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  NODE_TEXT Text(Pool, u"BluetoothLE");
  AppendBluetoothAddress(Text, NODE_FIELD_ADDRESS(Node, BLUETOOTH_LE_DEVICE_PATH, Address));
  // The separator and prefix are written by hand because HexDigits adds only digits. The type
  // always takes two of them, as in BluetoothLE(001122334455,0x01).
  Text.Word(",0x");
  Text.HexDigits(NODE_READ(Node, BLUETOOTH_LE_DEVICE_PATH, AddressType), 2);
  Text.Close();
}
