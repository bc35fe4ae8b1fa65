// Parsers of the network messaging nodes: MAC address, IPv4, IPv6, iSCSI, VLAN, DNS and URI.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "support/support.h"

namespace {

#define MSG_MAC_ADDR_DP 11
#define MSG_IPv4_DP 12
#define MSG_IPv6_DP 13
#define MSG_ISCSI_DP 19
#define MSG_VLAN_DP 20
#define MSG_URI_DP 24
#define MSG_DNS_DP 31

// The most servers a Dns node and the most characters a Uri node can hold.
#define DNS_SERVER_LIMIT ((DEVICE_NODE_LENGTH_LIMIT - 5) / 16)
#define URI_LENGTH_LIMIT (DEVICE_NODE_LENGTH_LIMIT - 4)

// iSCSI login options (UEFI Specification, iSCSI device path).
#define ISCSI_HEADER_DIGEST_CRC32C 0x0002
#define ISCSI_DATA_DIGEST_CRC32C 0x0008
#define ISCSI_AUTHENTICATION_NONE 0x0800
#define ISCSI_AUTHENTICATION_CHAP_UNI 0x1000

constexpr PARAMETER_WORD NetworkProtocolWords[] = {{u"UDP", 17}, {u"TCP", 6}};
constexpr PARAMETER_WORD Ipv6OriginWords[] = {{u"Static", 0}, {u"StatelessAutoConfigure", 1}};
constexpr PARAMETER_WORD IscsiAuthenticationWords[] = {
    {u"None", ISCSI_AUTHENTICATION_NONE}, {u"CHAP_UNI", ISCSI_AUTHENTICATION_CHAP_UNI}};

UINTN TextLength(const CHAR16 *Text) {
  UINTN Length = 0;
  while (Text[Length] != 0) Length++;
  return Length;
}

// The number of parameters NextParameter splits off Text, counted on a scratch copy so the
// text stays whole; 0 when the copy cannot be made or the count passes Limit.
UINTN CountParameters(const CHAR16 *Text, UINTN Limit) {
  CHAR16 *Copy = (CHAR16 *)AllocateBootPoolCopy((TextLength(Text) + 1) * sizeof(CHAR16), Text);
  if (Copy == nullptr) return 0;
  UINTN Count = 0;
  CHAR16 *Cursor = Copy;
  while (*Cursor != 0 && Count <= Limit) {
    NextParameter(&Cursor);
    Count++;
  }
  FreeBootPool(Copy);
  return Count > Limit ? 0 : Count;
}

}  // namespace

UINTN TextToNetworkProtocol(const CHAR16 *Parameter) {
  UINTN Protocol;
  return FindParameterWord(NetworkProtocolWords, Parameter, &Protocol) ? Protocol
                                                                       : TextToUintn(Parameter);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMAC(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Address = NextParameter(&Cursor);
  const CHAR16 *InterfaceType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, 37);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  Bytes[36] = (UINT8)TextToUintn(InterfaceType);
  // Interface types 0 and 1 (Ethernet) carry a 6-byte address, the others the whole field.
  const UINTN Digits = Bytes[36] <= 1 ? 12 : 64;
  HexTextToBytes(Address, Digits, Bytes + 4, 32);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseIPv4(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Remote = NextParameter(&Cursor);
  const CHAR16 *Protocol = NextParameter(&Cursor);
  const CHAR16 *Origin = NextParameter(&Cursor);
  const CHAR16 *Local = NextParameter(&Cursor);
  const CHAR16 *Gateway = NextParameter(&Cursor);
  const CHAR16 *SubnetMask = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_IPv4_DP, 27);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  TextToIpv4Address(Local, Bytes + 4);
  TextToIpv4Address(Remote, Bytes + 8);
  WriteUnaligned16(Bytes + 16, (UINT16)TextToNetworkProtocol(Protocol));
  Bytes[18] = ParameterIs(Origin, u"Static") ? 1 : 0;
  if (!ParameterIsEmpty(Gateway) && !ParameterIsEmpty(SubnetMask)) {
    TextToIpv4Address(Gateway, Bytes + 19);
    TextToIpv4Address(SubnetMask, Bytes + 23);
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseIPv6(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Remote = NextParameter(&Cursor);
  const CHAR16 *Protocol = NextParameter(&Cursor);
  const CHAR16 *Origin = NextParameter(&Cursor);
  const CHAR16 *Local = NextParameter(&Cursor);
  const CHAR16 *PrefixLength = NextParameter(&Cursor);
  const CHAR16 *Gateway = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_IPv6_DP, 60);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  TextToIpv6Address(Local, Bytes + 4);
  TextToIpv6Address(Remote, Bytes + 20);
  WriteUnaligned16(Bytes + 40, (UINT16)TextToNetworkProtocol(Protocol));
  UINTN OriginValue = 2;
  FindParameterWord(Ipv6OriginWords, Origin, &OriginValue);
  Bytes[42] = (UINT8)OriginValue;
  if (!ParameterIsEmpty(PrefixLength) && !ParameterIsEmpty(Gateway)) {
    Bytes[43] = (UINT8)TextToUintn(PrefixLength);
    TextToIpv6Address(Gateway, Bytes + 44);
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseiSCSI(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *TargetName = NextParameter(&Cursor);
  const CHAR16 *PortalGroupTag = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  const CHAR16 *HeaderDigest = NextParameter(&Cursor);
  const CHAR16 *DataDigest = NextParameter(&Cursor);
  const CHAR16 *Authentication = NextParameter(&Cursor);
  const CHAR16 *Protocol = NextParameter(&Cursor);

  // A target name longer than the node's Length can count is refused, not cut.
  const UINTN NameLength = ParameterTextLength(TargetName);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, 19 + NameLength);
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;
  CopyLowBytes(Bytes + 18, TargetName, NameLength);
  WriteUnaligned16(Bytes + 16, (UINT16)TextToUintn(PortalGroupTag));
  UINT64 LunValue = 0;
  TextToUint64(Lun, &LunValue);
  WriteReversed64(Bytes + 8, LunValue);

  UINTN Options = 0;
  if (ParameterIs(HeaderDigest, u"CRC32C")) Options |= ISCSI_HEADER_DIGEST_CRC32C;
  if (ParameterIs(DataDigest, u"CRC32C")) Options |= ISCSI_DATA_DIGEST_CRC32C;
  UINTN AuthenticationOption = 0;
  FindParameterWord(IscsiAuthenticationWords, Authentication, &AuthenticationOption);
  Options |= AuthenticationOption;
  WriteUnaligned16(Bytes + 6, (UINT16)Options);
  const BOOLEAN Tcp = ParameterIsEmpty(Protocol) || ParameterIs(Protocol, u"TCP");
  WriteUnaligned16(Bytes + 4, Tcp ? 0 : 1);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVlan(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *VlanId = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_VLAN_DP, 6);
  if (Node == nullptr) return nullptr;
  WriteUnaligned16((UINT8 *)Node + 4, (UINT16)TextToUintn(VlanId));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseDns(CHAR16 *ParameterText) {
  // More servers than the node's Length can count are refused, as is an empty list.
  const UINTN Count = CountParameters(ParameterText, DNS_SERVER_LIMIT);
  if (Count == 0) return nullptr;
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_DNS_DP, (UINT16)(5 + 16 * Count));
  if (Node == nullptr) return nullptr;
  UINT8 *Bytes = (UINT8 *)Node;

  // The first separator in the text decides the family of every address.
  for (const CHAR16 *Position = ParameterText; *Position != 0; Position++) {
    if (*Position == u'.') break;
    if (*Position == u':') {
      Bytes[4] = 1;
      break;
    }
  }
  CHAR16 *Cursor = ParameterText;
  for (UINTN Index = 0; Index < Count; Index++) {
    const CHAR16 *Server = NextParameter(&Cursor);
    UINT8 *Slot = Bytes + 5 + 16 * Index;
    if (Bytes[4] == 0) {
      TextToIpv4Address(Server, Slot);
    } else {
      TextToIpv6Address(Server, Slot);
    }
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUri(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Uri = NextParameter(&Cursor);
  const UINTN Length = StrLenBounded(Uri, URI_LENGTH_LIMIT);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_URI_DP, (UINT16)(4 + Length));
  if (Node == nullptr) return nullptr;
  CopyLowBytes((UINT8 *)Node + 4, Uri, Length);
  return Node;
}
