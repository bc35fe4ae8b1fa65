// SPDX-License-Identifier: MIT
// Parsers of the network messaging nodes: MAC address, IPv4, IPv6, iSCSI, DNS and URI (VLAN is a
// field node, node_recipes.h).
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/network_nodes.h"
#include "support/support.h"

namespace {

// The most servers a Dns node and the most characters a Uri node can hold.
constexpr UINTN DNS_SERVER_LIMIT =
    (DEVICE_NODE_LENGTH_LIMIT - sizeof(DNS_DEVICE_PATH)) / DNS_SERVER_ADDRESS_SIZE;

// TextToNetworkProtocol reads this table for ParseIPv4 and ParseIPv6. ParseiSCSI doesn't use it,
// because its node stores 0 for TCP and 1 otherwise instead of a protocol number.
constexpr PARAMETER_WORD NetworkProtocolWords[] = {{u"UDP", IP_PROTOCOL_UDP},
                                                   {u"TCP", IP_PROTOCOL_TCP}};
// Any other text, an empty one included, matches no row and keeps the 2 that ParseIPv6 sets
// beforehand.
constexpr PARAMETER_WORD Ipv6OriginWords[] = {{u"Static", 0}, {u"StatelessAutoConfigure", 1}};
// A word missing from this table adds no bits to the login option, since ParseiSCSI starts its
// lookup from 0.
constexpr PARAMETER_WORD IscsiAuthenticationWords[] = {
    {u"None", ISCSI_AUTHENTICATION_NONE}, {u"CHAP_UNI", ISCSI_AUTHENTICATION_CHAP_UNI}};

// Counts up to the NUL without a bound, unlike ParameterTextLength, because CountParameters has to
// copy the whole text.
UINTN TextLength(const CHAR16 *Text) {
  UINTN Length = 0;
  while (Text[Length] != 0) Length++;
  return Length;
}

// The number of parameters NextParameter splits off Text, counted on a scratch copy so the
// text stays whole; 0 when the copy cannot be made or the count passes Limit.
UINTN CountParameters(const CHAR16 *Text, UINTN Limit) {
  // The extra character takes the NUL along, which the loop below needs to find its end.
  CHAR16 *Copy = (CHAR16 *)AllocateBootPoolCopy((TextLength(Text) + 1) * sizeof(CHAR16), Text);
  if (Copy == nullptr) return 0;
  UINTN Count = 0;
  CHAR16 *Cursor = Copy;
  // Stops after Limit + 1 parameters: that is enough to know the list is too long. An empty text
  // never enters the loop and counts 0.
  while (*Cursor != 0 && Count <= Limit) {
    NextParameter(&Cursor);
    Count++;
  }
  FreeBootPool(Copy);
  return Count > Limit ? 0 : Count;
}

}  // namespace

// Protocol needs no initial value, as it is read only when FindParameterWord reports a match and
// has therefore written it. The match is case-sensitive, so "tcp" goes to the number conversion.
UINTN TextToNetworkProtocol(const CHAR16 *Parameter) {
  UINTN Protocol;
  return FindParameterWord(NetworkProtocolWords, Parameter, &Protocol) ? Protocol
                                                                       : TextToUintn(Parameter);
}

EFI_DEVICE_PATH_PROTOCOL *ParseMAC(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *Address = Parameters[0];
  const CHAR16 *InterfaceType = Parameters[1];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, sizeof(MAC_ADDR_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  // Must be written before the address, whose width is chosen from the value read back from this
  // field.
  NODE_WRITE_NUMBER(Builder, Node, MAC_ADDR_DEVICE_PATH, IfType, InterfaceType);
  // Interface types 0 and 1 (Ethernet) carry a 6-byte address, the others the whole field.
  const UINTN AddressBytes = NODE_READ(Node, MAC_ADDR_DEVICE_PATH, IfType) <= 1
                                 ? ETHERNET_ADDRESS_SIZE
                                 : sizeof(MAC_ADDR_DEVICE_PATH::MacAddress);
  // Two digits are asked for per byte, so an Ethernet address takes 12. The node starts
  // zero-filled, so the bytes of the field past a 6-byte address stay zero.
  HexTextToBytes(Address, 2 * AddressBytes,
                 NODE_FIELD_ADDRESS(Node, MAC_ADDR_DEVICE_PATH, MacAddress),
                 sizeof(MAC_ADDR_DEVICE_PATH::MacAddress));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseIPv4(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[6];
  SplitParameters(Builder, ParameterText, Parameters, 6);
  const CHAR16 *Remote = Parameters[0];
  const CHAR16 *Protocol = Parameters[1];
  const CHAR16 *Origin = Parameters[2];
  const CHAR16 *Local = Parameters[3];
  const CHAR16 *Gateway = Parameters[4];
  const CHAR16 *SubnetMask = Parameters[5];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_IPv4_DP, sizeof(IPv4_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  // The text gives the remote address first, but the local one is converted first. A strict
  // builder keeps only its first fault, so if both are malformed the local address is the one
  // reported.
  BuildIpv4Address(Builder, Local, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, LocalIpAddress));
  BuildIpv4Address(Builder, Remote, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, RemoteIpAddress));
  NODE_WRITE(Node, IPv4_DEVICE_PATH, Protocol, TextToNetworkProtocol(Protocol));
  // Any word but "Static", an empty parameter included, stores 0.
  NODE_WRITE(Node, IPv4_DEVICE_PATH, StaticIpAddress, ParameterIs(Origin, u"Static") ? 1 : 0);
  // Gateway and mask are taken only as a pair. If either is empty, both fields keep the zeros the
  // node was created with.
  if (!ParameterIsEmpty(Gateway) && !ParameterIsEmpty(SubnetMask)) {
    BuildIpv4Address(Builder, Gateway,
                     NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, GatewayIpAddress));
    BuildIpv4Address(Builder, SubnetMask, NODE_FIELD_ADDRESS(Node, IPv4_DEVICE_PATH, SubnetMask));
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseIPv6(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[6];
  SplitParameters(Builder, ParameterText, Parameters, 6);
  const CHAR16 *Remote = Parameters[0];
  const CHAR16 *Protocol = Parameters[1];
  const CHAR16 *Origin = Parameters[2];
  const CHAR16 *Local = Parameters[3];
  const CHAR16 *PrefixLength = Parameters[4];
  const CHAR16 *Gateway = Parameters[5];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_IPv6_DP, sizeof(IPv6_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  BuildIpv6Address(Builder, Local, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, LocalIpAddress));
  BuildIpv6Address(Builder, Remote, NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, RemoteIpAddress));
  NODE_WRITE(Node, IPv6_DEVICE_PATH, Protocol, TextToNetworkProtocol(Protocol));
  // FindParameterWord leaves this value alone when no word matches, so 2 is what every unlisted
  // origin stores.
  UINTN OriginValue = 2;
  FindParameterWord(Ipv6OriginWords, Origin, &OriginValue);
  NODE_WRITE(Node, IPv6_DEVICE_PATH, IpAddressOrigin, OriginValue);
  // As with the IPv4 gateway and mask, these two are written together or both left zero.
  if (!ParameterIsEmpty(PrefixLength) && !ParameterIsEmpty(Gateway)) {
    NODE_WRITE_NUMBER(Builder, Node, IPv6_DEVICE_PATH, PrefixLength, PrefixLength);
    BuildIpv6Address(Builder, Gateway,
                     NODE_FIELD_ADDRESS(Node, IPv6_DEVICE_PATH, GatewayIpAddress));
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseiSCSI(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[7];
  SplitParameters(Builder, ParameterText, Parameters, 7);
  const CHAR16 *TargetName = Parameters[0];
  const CHAR16 *PortalGroupTag = Parameters[1];
  const CHAR16 *Lun = Parameters[2];
  const CHAR16 *HeaderDigest = Parameters[3];
  const CHAR16 *DataDigest = Parameters[4];
  const CHAR16 *Authentication = Parameters[5];
  const CHAR16 *Protocol = Parameters[6];

  // A target name longer than the node's Length can count is refused, not cut.
  const UINTN NameLength = ParameterTextLength(TargetName);
  // The fixed part is followed by the name and one byte for its NUL, so an 11-character name adds
  // 12 bytes.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewSizedDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_ISCSI_DP,
                                                      sizeof(ISCSI_DEVICE_PATH) + NameLength + 1);
  if (Node == nullptr) return nullptr;
  // Only the characters are copied. The terminating byte is already zero because NewDeviceNode
  // hands out zero-filled nodes.
  CopyLowBytes(NodeAddress(Node) + sizeof(ISCSI_DEVICE_PATH), TargetName, NameLength);
  NODE_WRITE_NUMBER(Builder, Node, ISCSI_DEVICE_PATH, TargetPortalGroupTag, PortalGroupTag);
  UINT64 LunValue = 0;
  TextToUint64(Lun, &LunValue);
  // The LUN is the one number here stored high byte first: 0x0102 becomes the bytes 00 00 00 00 00
  // 00 01 02.
  WriteReversed64(NODE_FIELD_ADDRESS(Node, ISCSI_DEVICE_PATH, Lun), LunValue);

  // The login option is gathered from three parameters and written once. A digest word other than
  // "CRC32C" leaves its bit clear.
  UINTN Options = 0;
  if (ParameterIs(HeaderDigest, u"CRC32C")) Options |= ISCSI_HEADER_DIGEST_CRC32C;
  if (ParameterIs(DataDigest, u"CRC32C")) Options |= ISCSI_DATA_DIGEST_CRC32C;
  UINTN AuthenticationOption = 0;
  FindParameterWord(IscsiAuthenticationWords, Authentication, &AuthenticationOption);
  Options |= AuthenticationOption;
  NODE_WRITE(Node, ISCSI_DEVICE_PATH, LoginOption, Options);
  // A missing protocol counts as TCP and stores 0; any other text than "TCP" stores 1.
  const BOOLEAN Tcp = ParameterIsEmpty(Protocol) || ParameterIs(Protocol, u"TCP");
  NODE_WRITE(Node, ISCSI_DEVICE_PATH, NetworkProtocol, Tcp ? 0 : 1);
  return Node;
}

// Goes over the text three times: to count the servers, which fixes the node's length, to find the
// address family, and to convert each server into its slot.
EFI_DEVICE_PATH_PROTOCOL *ParseDns(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  // More servers than the node's Length can count are refused, as is an empty list.
  const UINTN Count = CountParameters(ParameterText, DNS_SERVER_LIMIT);
  // A count of 0 also comes back when the scratch copy could not be allocated, so that ends here
  // too.
  if (Count == 0) return nullptr;
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_DNS_DP,
                    (UINT16)(sizeof(DNS_DEVICE_PATH) + DNS_SERVER_ADDRESS_SIZE * Count));
  if (Node == nullptr) return nullptr;

  // The first separator in the text decides the family of every address.
  for (const CHAR16 *Position = ParameterText; *Position != 0; Position++) {
    if (*Position == u'.') break;
    if (*Position == u':') {
      NODE_WRITE(Node, DNS_DEVICE_PATH, IsIPv6, 1);
      break;
    }
  }
  // Splitting has to wait until the family scan is done: NextParameter cuts the text as it goes,
  // and the scan would then stop at the first cut.
  CHAR16 *Cursor = ParameterText;
  for (UINTN Index = 0; Index < Count; Index++) {
    const CHAR16 *Server = NextParameter(&Cursor);
    UINT8 *Slot = NodeAddress(Node) + sizeof(DNS_DEVICE_PATH) + DNS_SERVER_ADDRESS_SIZE * Index;
    // Each server takes a slot of the same size in either family, so the position depends on Index
    // alone.
    if (NODE_READ(Node, DNS_DEVICE_PATH, IsIPv6) == 0) {
      BuildIpv4Address(Builder, Server, Slot);
    } else {
      BuildIpv6Address(Builder, Server, Slot);
    }
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseUri(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  // Only the first parameter is used; whatever follows it is ignored.
  const CHAR16 *Uri = NextParameter(&Cursor);
  // A URI longer than the node's Length can count is refused, not cut.
  const UINTN Length = ParameterTextLength(Uri);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewSizedDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_URI_DP,
                                                      sizeof(URI_DEVICE_PATH) + Length);
  if (Node == nullptr) return nullptr;
  // No NUL is stored, so the node's Length alone marks where the URI ends. An empty URI gives a
  // node of just the fixed part.
  CopyLowBytes(NodeAddress(Node) + sizeof(URI_DEVICE_PATH), Uri, Length);
  return Node;
}
