// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using NetworkParsers = ParserTest;

// The type decides how many digits are read. Types 0 and 1 take twelve, so sixteen digits with
// type 0 store six bytes and ten digits with type 1 store none; type 6 needs the full 64. A type
// of 0x101 is handled as 1.
TEST_F(NetworkParsers, MacAddressDigitsFollowTheInterfaceType) {
  ExpectCases({
      {"MAC", ParseMAC, u"AABBCCDDEEFF,1", "03 0B 25 00 AA BB CC DD EE FF 00*26 01"},
      {"MAC", ParseMAC, u"aabbccddeeff0011,0", "03 0B 25 00 AA BB CC DD EE FF 00*26 00"},
      {"MAC", ParseMAC, u"AABBCCDDEE,1", "03 0B 25 00 00*32 01"},
      {"MAC", ParseMAC, u"AABBCCDDEEFF,6", "03 0B 25 00 00*32 06"},
      {"MAC", ParseMAC, u"AABBCCDDEEFF,0x101", "03 0B 25 00 AA BB CC DD EE FF 00*26 01"},
      {"MAC", ParseMAC, u"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F,6",
       "03 0B 25 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 "
       "19 1A 1B 1C 1D 1E 1F 06"},
  });
}

// The text names the remote address first, but the node stores the local one first. An empty mask
// drops the gateway and an empty gateway drops the mask; a mask of "x" is present though
// unreadable, so the gateway is kept and the mask is zero.
TEST_F(NetworkParsers, Ipv4GatewayNeedsTheMask) {
  ExpectCases({
      {"IPv4", ParseIPv4, u"192.168.0.2,TCP,Static,192.168.0.9,192.168.0.1,255.255.255.0",
       "03 0C 1B 00 C0 A8 00 09 C0 A8 00 02 00*4 06 00 01 C0 A8 00 01 FF FF FF 00"},
      {"IPv4", ParseIPv4, u"192.168.0.2,UDP,DHCP,0.0.0.0,192.168.0.1,",
       "03 0C 1B 00 00*4 C0 A8 00 02 00*4 11 00 00 00*8"},
      {"IPv4", ParseIPv4, u"1.2.3.4,0x102,static,,,255.0.0.0",
       "03 0C 1B 00 00*4 01 02 03 04 00*4 02 01 00 00*8"},
      {"IPv4", ParseIPv4, u"1.2.3,udp,Static,1.2.3.4.5,1.2.3.4,x",
       "03 0C 1B 00 01 02 03 04 00*4 00*4 00 00 01 01 02 03 04 00*4"},
  });
}

// Prefix and gateway stand or fall together: if either is empty, both are stored as zero. Origin
// is 0 for "Static", 1 for "StatelessAutoConfigure" and 2 for the other texts tried, including
// "static" and the empty one.
TEST_F(NetworkParsers, Ipv6OriginPrefixAndGateway) {
  // Local and Remote end in a space because BytesFromHex splits at white space; without it the
  // next byte would run into the last one. Gateway comes last and needs none.
  const std::string Local = "FE 80 00*13 02 ";
  const std::string Remote = "00*15 01 ";
  const std::string Gateway = "FE 80 00*13 01";
  ExpectCases({
      {"IPv6", ParseIPv6, u"::1,TCP,Static,fe80::2,64,fe80::1",
       "03 0D 3C 00 " + Local + Remote + "00*4 06 00 00 40 " + Gateway},
      {"IPv6", ParseIPv6, u"::1,UDP,StatelessAutoConfigure,fe80::2,64,fe80::1",
       "03 0D 3C 00 " + Local + Remote + "00*4 11 00 01 40 " + Gateway},
      {"IPv6", ParseIPv6, u"::1,TCP,,fe80::2,64,fe80::1",
       "03 0D 3C 00 " + Local + Remote + "00*4 06 00 02 40 " + Gateway},
      {"IPv6", ParseIPv6, u"::1,TCP,static,fe80::2,,fe80::1",
       "03 0D 3C 00 " + Local + Remote + "00*4 06 00 02 00 00*16"},
      {"IPv6", ParseIPv6, u"::1,TCP,Static,fe80::2,64,",
       "03 0D 3C 00 " + Local + Remote + "00*4 06 00 00 00 00*16"},
      {"IPv6", ParseIPv6, u"", "03 0D 3C 00 00*38 02 00 00*16"},
  });
}

// The option bits add up: CRC32C as header digest gives 0x0002, as data digest 0x0008, "None" as
// authentication 0x0800 and CHAP_UNI 0x1000, so the first case holds 0x1002, stored as 02 10. The
// LUN 0x0102 ends up as 01 02 at the end of its eight bytes.
TEST_F(NetworkParsers, IscsiLoginOptionsAndReversedLun) {
  ExpectCases({
      {"iSCSI", ParseiSCSI, u"iqn.x,1,0x0102,CRC32C,None,CHAP_UNI,TCP",
       "03 13 18 00 00 00 02 10 00*6 01 02 01 00 69 71 6E 2E 78 00"},
      {"iSCSI", ParseiSCSI, u"iqn.x,1,0x0102,CRC32C,None,None,TCP",
       "03 13 18 00 00 00 02 08 00*6 01 02 01 00 69 71 6E 2E 78 00"},
      {"iSCSI", ParseiSCSI, u"iqn.x,1,0x0102,CRC32C,None,CHAP_UNI,UDP",
       "03 13 18 00 01 00 02 10 00*6 01 02 01 00 69 71 6E 2E 78 00"},
      {"iSCSI", ParseiSCSI, u",0x10002,,None,CRC32C,CHAP_BI,",
       "03 13 13 00 00 00 08 00 00*8 02 00 00"},
      {"iSCSI", ParseiSCSI, u"\x0141,0,0,crc32c,CRC32C,none,tcp",
       "03 13 14 00 01 00 08 00 00*8 00 00 41 00"},
  });
}

TEST_F(NetworkParsers, IscsiNameBeyondTheLengthFieldIsRefused) {
  // 18 fixed bytes, 65516 of name and the closing zero make exactly 65535.
  const auto Node = Run(ParseiSCSI, std::u16string(65516, u'n') + u",1");
  ASSERT_TRUE(Node.has_value());
  EXPECT_EQ(Node->size(), 65535u);
  EXPECT_EQ((*Node)[65533], 'n');
  // The terminator is part of the node and takes the last byte, so a name may be one character
  // shorter than the free space suggests.
  EXPECT_EQ((*Node)[65534], 0);
  EXPECT_FALSE(Run(ParseiSCSI, std::u16string(65517, u'n') + u",1").has_value());
}

// The Uri cases show that the text stops at a comma, that no terminator is stored, so an empty one
// leaves only the four header bytes, and that 0x0141 is cut to its low byte 41.
TEST_F(NetworkParsers, VlanUriAndTheProtocolWord) {
  ExpectCases({
      {"Vlan", ParseVlan, u"0x10001", "03 14 06 00 01 00"},
      {"Vlan", ParseVlan, u"4094", "03 14 06 00 FE 0F"},
      {"Uri", ParseUri, u"a,b", "03 18 05 00 61"},
      {"Uri", ParseUri, u"", "03 18 04 00"},
      {"Uri", ParseUri, u"http://h/\x0141", "03 18 0E 00 68 74 74 70 3A 2F 2F 68 2F 41"},
  });
  EXPECT_EQ(TextToNetworkProtocol(u"UDP"), 17u);
  EXPECT_EQ(TextToNetworkProtocol(u"TCP"), 6u);
  // The words match only in full and in upper case. Other text is read as a number, which gives 0
  // for "tcp" and "TCP " and 0x84 for "0x84".
  EXPECT_EQ(TextToNetworkProtocol(u"tcp"), 0u);
  EXPECT_EQ(TextToNetworkProtocol(u"TCP "), 0u);
  EXPECT_EQ(TextToNetworkProtocol(u"0x84"), 0x84u);
  EXPECT_EQ(TextToNetworkProtocol(u""), 0u);
}

TEST_F(NetworkParsers, UriBeyondTheLengthFieldIsRefused) {
  // With no terminator to store, the limit is 65535 - 4 = 65531 characters.
  const auto Node = Run(ParseUri, std::u16string(65531, u'u'));
  ASSERT_TRUE(Node.has_value());
  EXPECT_EQ(Node->size(), 65535u);
  EXPECT_EQ((*Node)[65534], 'u');
  EXPECT_FALSE(Run(ParseUri, std::u16string(65532, u'u')).has_value());
  // 70004 bytes cut to 16 bits would be 4468, a believable length. This catches a size check made
  // after the cut, which a result of 0 might not reveal.
  EXPECT_FALSE(Run(ParseUri, std::u16string(70000, u'u')).has_value());
}

TEST_F(NetworkParsers, DnsCountsItsServers) {
  ExpectCases({
      {"Dns", ParseDns, u"1.2.3.4,5.6.7.8", "03 1F 25 00 00 01 02 03 04 00*12 05 06 07 08 00*12"},
      {"Dns", ParseDns, u"fe80::1", "03 1F 15 00 01 FE 80 00*13 01"},
      {"Dns", ParseDns, u"1.2.3.4,", "03 1F 15 00 00 01 02 03 04 00*12"},
      {"Dns", ParseDns, u",1.2.3.4", "03 1F 25 00 00 00*16 01 02 03 04 00*12"},
      {"Dns", ParseDns, u"1.2.3.4,,", "03 1F 25 00 00 01 02 03 04 00*12 00*16"},
      // The first separator decides the family; an address of the other family stays zero.
      {"Dns", ParseDns, u"1.2.3.4,fe80::1", "03 1F 25 00 00 01 02 03 04 00*12 00*16"},
      {"Dns", ParseDns, u"fe80::1,1.2.3.4", "03 1F 25 00 01 FE 80 00*13 01 00*16"},
      {"Dns", ParseDns, u"x", "03 1F 15 00 00 00*16"},
      {"Dns", ParseDns, u"", std::nullopt},
  });
}

TEST_F(NetworkParsers, DnsServersBeyondTheLengthFieldAreRefused) {
  // 5 + 16 * 4095 fits the Length field, one server more does not.
  std::u16string Servers = u"9.8.7.6";
  // The count starts at 1 because Servers already holds the first address, making 4095 in total.
  // That first address differs from the others so that the byte checks can tell the two ends
  // apart.
  for (int Index = 1; Index < 4095; Index++) Servers += u",1.1.1.1";
  const auto Node = Run(ParseDns, Servers);
  ASSERT_TRUE(Node.has_value());
  EXPECT_EQ(Node->size(), 5u + 16u * 4095u);
  EXPECT_EQ((*Node)[5], 9);
  // The last server starts at 5 + 16 * 4094 = 65509; its first byte shows that the list was filled
  // to the end.
  EXPECT_EQ((*Node)[5 + 16 * 4094], 1);
  EXPECT_FALSE(Run(ParseDns, Servers + u",1.1.1.1").has_value());
  // The trailing comma adds no server, so the node still has 65525 bytes and must not be refused.
  EXPECT_TRUE(Run(ParseDns, Servers + u",").has_value());
}
