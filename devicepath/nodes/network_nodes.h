// SPDX-License-Identifier: MIT
// Messaging device path nodes for networks and wireless links (type 3; UEFI Specification,
// Messaging Device Path).
#pragma once

#include "devicepath/nodes/node_fields.h"

constexpr UINT8 MSG_MAC_ADDR_DP = 11;
constexpr UINT8 MSG_IPv4_DP = 12;
constexpr UINT8 MSG_IPv6_DP = 13;
constexpr UINT8 MSG_ISCSI_DP = 19;
constexpr UINT8 MSG_VLAN_DP = 20;
constexpr UINT8 MSG_URI_DP = 24;
constexpr UINT8 MSG_BLUETOOTH_DP = 27;
constexpr UINT8 MSG_WIFI_DP = 28;
constexpr UINT8 MSG_BLUETOOTH_LE_DP = 30;
constexpr UINT8 MSG_DNS_DP = 31;

// Transport protocol numbers of the IP nodes.
constexpr UINT16 IP_PROTOCOL_TCP = 6;
constexpr UINT16 IP_PROTOCOL_UDP = 17;

// Interface types 0 and 1 (reserved, Ethernet) use the first six bytes of the address field.
constexpr UINTN ETHERNET_ADDRESS_SIZE = 6;

// iSCSI login options.
constexpr UINT16 ISCSI_HEADER_DIGEST_CRC32C = 0x0002;
constexpr UINT16 ISCSI_DATA_DIGEST_CRC32C = 0x0008;
constexpr UINT16 ISCSI_AUTHENTICATION_NONE = 0x0800;
constexpr UINT16 ISCSI_AUTHENTICATION_CHAP_UNI = 0x1000;

// One server of a DNS node: an IPv4 address in the first four bytes, or an IPv6 address.
constexpr UINTN DNS_SERVER_ADDRESS_SIZE = 16;

#pragma pack(push, 1)
struct MAC_ADDR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 MacAddress[32];
  UINT8 IfType;
};

// Gateway and subnet mask are present only in a node of the full size.
struct IPv4_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[4];
  UINT8 RemoteIpAddress[4];
  UINT16 LocalPort;
  UINT16 RemotePort;
  UINT16 Protocol;
  UINT8 StaticIpAddress;
  UINT8 GatewayIpAddress[4];
  UINT8 SubnetMask[4];
};

// Prefix length and gateway are present only in a node of the full size.
struct IPv6_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[16];
  UINT8 RemoteIpAddress[16];
  UINT16 LocalPort;
  UINT16 RemotePort;
  UINT16 Protocol;
  UINT8 IpAddressOrigin;
  UINT8 PrefixLength;
  UINT8 GatewayIpAddress[16];
};

// The target name, 8-bit text ending with its NUL, follows. The LUN is stored most
// significant byte first.
struct ISCSI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 NetworkProtocol;
  UINT16 LoginOption;
  UINT8 Lun[8];
  UINT16 TargetPortalGroupTag;
};

struct VLAN_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 VlanId;
};

// The URI's 8-bit characters, not necessarily terminated, fill the rest of the node.
struct URI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
};

struct BLUETOOTH_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 BDAddr[6];
};

struct WIFI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SSId[32];
};

struct BLUETOOTH_LE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Address[6];
  UINT8 AddressType;
};

// Server addresses of DNS_SERVER_ADDRESS_SIZE bytes each fill the rest of the node.
struct DNS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 IsIPv6;
};
#pragma pack(pop)

static_assert(sizeof(MAC_ADDR_DEVICE_PATH) == 37 &&
              offsetof(MAC_ADDR_DEVICE_PATH, MacAddress) == 4 &&
              offsetof(MAC_ADDR_DEVICE_PATH, IfType) == 36);
static_assert(sizeof(IPv4_DEVICE_PATH) == 27 && offsetof(IPv4_DEVICE_PATH, LocalIpAddress) == 4 &&
              offsetof(IPv4_DEVICE_PATH, RemoteIpAddress) == 8 &&
              offsetof(IPv4_DEVICE_PATH, Protocol) == 16 &&
              offsetof(IPv4_DEVICE_PATH, StaticIpAddress) == 18 &&
              offsetof(IPv4_DEVICE_PATH, GatewayIpAddress) == 19 &&
              offsetof(IPv4_DEVICE_PATH, SubnetMask) == 23);
static_assert(sizeof(IPv6_DEVICE_PATH) == 60 && offsetof(IPv6_DEVICE_PATH, LocalIpAddress) == 4 &&
              offsetof(IPv6_DEVICE_PATH, RemoteIpAddress) == 20 &&
              offsetof(IPv6_DEVICE_PATH, Protocol) == 40 &&
              offsetof(IPv6_DEVICE_PATH, IpAddressOrigin) == 42 &&
              offsetof(IPv6_DEVICE_PATH, PrefixLength) == 43 &&
              offsetof(IPv6_DEVICE_PATH, GatewayIpAddress) == 44);
static_assert(sizeof(ISCSI_DEVICE_PATH) == 18 &&
              offsetof(ISCSI_DEVICE_PATH, NetworkProtocol) == 4 &&
              offsetof(ISCSI_DEVICE_PATH, LoginOption) == 6 &&
              offsetof(ISCSI_DEVICE_PATH, Lun) == 8 &&
              offsetof(ISCSI_DEVICE_PATH, TargetPortalGroupTag) == 16);
static_assert(sizeof(VLAN_DEVICE_PATH) == 6 && offsetof(VLAN_DEVICE_PATH, VlanId) == 4);
static_assert(sizeof(URI_DEVICE_PATH) == 4);
static_assert(sizeof(BLUETOOTH_DEVICE_PATH) == 10 && offsetof(BLUETOOTH_DEVICE_PATH, BDAddr) == 4);
static_assert(sizeof(WIFI_DEVICE_PATH) == 36 && offsetof(WIFI_DEVICE_PATH, SSId) == 4);
static_assert(sizeof(BLUETOOTH_LE_DEVICE_PATH) == 11 &&
              offsetof(BLUETOOTH_LE_DEVICE_PATH, Address) == 4 &&
              offsetof(BLUETOOTH_LE_DEVICE_PATH, AddressType) == 10);
static_assert(sizeof(DNS_DEVICE_PATH) == 5 && offsetof(DNS_DEVICE_PATH, IsIPv6) == 4);
