// SPDX-License-Identifier: MIT
// Texts of the messaging nodes for networks and wireless links.
#include "tests/to_text_messaging/messaging_render_fixture.h"

namespace {

// Checks the exact text of network and wireless nodes, built by small helpers that fix the
// addresses and leave the fields under test as parameters. Several nodes gain output with their
// length, so bodies are cut or extended around those limits to show which trailing bytes count.
// Padding and unprinted fields often hold nonzero values, which would show up if a renderer read
// too far. The URI cases run twice, with and without a working first allocation, and must give the
// same text.
class NetworkRenderTest : public MessagingRenderTest {};

NodeBody Mac(std::initializer_list<uint8_t> Address, uint8_t InterfaceType) {
  NodeBody Body;
  // Pads the address field to 32 bytes with a visible value: six address bytes are followed by 26
  // bytes of 0xEE. The address may have at most 32 bytes, because the padding count is an unsigned
  // difference.
  Body.Raw(Address).Fill(32 - Address.size(), 0xEE);
  return Body.U8(InterfaceType);
}

TEST_F(NetworkRenderTest, MacAddress) {
  // Interface types 0 and 1 stop after six bytes and so hide the padding; type 6 prints the whole
  // field as 64 hex digits.
  RunCases({
      {"ethernet prints six bytes", RenderMACNode, 11, Mac({0x00, 0xE0, 0xA1, 0xB2, 0xC3, 0xD4}, 1),
       FALSE, "MAC(00E0A1B2C3D4,0x1)"},
      {"type 0 prints six bytes", RenderMACNode, 11, Mac({1, 2, 3, 4, 5, 6}, 0), FALSE,
       "MAC(010203040506,0x0)"},
      {"other types print all 32 bytes", RenderMACNode, 11, Mac({1, 2, 3, 4, 5, 6}, 6), FALSE,
       "MAC(010203040506EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE,0x6)"},
  });
}

// IPv4 node head: local 10.0.0.1, remote 192.168.0.20, ports, then protocol and static flag.
NodeBody Ipv4(uint16_t Protocol, uint8_t Static) {
  // These 15 bytes and the 4-byte header make a node of length 19. The ports 80 and 8080 are
  // stored but not expected in the text.
  return NodeBody()
      .Raw({10, 0, 0, 1})
      .Raw({192, 168, 0, 20})
      .U16(80)
      .U16(8080)
      .U16(Protocol)
      .U8(Static);
}
NodeBody Ipv4Full(uint16_t Protocol, uint8_t Static) {
  NodeBody Body = Ipv4(Protocol, Static);
  // Eight more bytes bring the node to length 27, where gateway and mask are printed.
  return Body.Raw({10, 0, 0, 254}).Raw({255, 255, 255, 0});
}

TEST_F(NetworkRenderTest, Ipv4) {
  // The remote address comes first in the text although the local one is stored first. Gateway and
  // mask appear together or not at all: at length 23 the four extra bytes are ignored. Protocols 6
  // and 17 have names, others print in hexadecimal, and a nonzero static flag means Static.
  RunCases({
      {"display only prints the remote address", RenderIPv4Node, 12, Ipv4Full(6, 0), TRUE,
       "IPv4(192.168.0.20)"},
      {"length 19 stops after the local address", RenderIPv4Node, 12, Ipv4(6, 0), FALSE,
       "IPv4(192.168.0.20,TCP,DHCP,10.0.0.1)"},
      {"length 27 adds gateway and mask", RenderIPv4Node, 12, Ipv4Full(17, 1), FALSE,
       "IPv4(192.168.0.20,UDP,Static,10.0.0.1,10.0.0.254,255.255.255.0)"},
      {"length 23 stops after the local address", RenderIPv4Node, 12, Ipv4(6, 0).Raw({1, 2, 3, 4}),
       FALSE, "IPv4(192.168.0.20,TCP,DHCP,10.0.0.1)"},
      {"protocol 0 as a number", RenderIPv4Node, 12, Ipv4(0, 0), FALSE,
       "IPv4(192.168.0.20,0x0,DHCP,10.0.0.1)"},
      {"other protocol in hexadecimal", RenderIPv4Node, 12, Ipv4(0x1FF, 0), FALSE,
       "IPv4(192.168.0.20,0x1FF,DHCP,10.0.0.1)"},
      {"static flag 2 counts as static", RenderIPv4Node, 12, Ipv4(6, 2), FALSE,
       "IPv4(192.168.0.20,TCP,Static,10.0.0.1)"},
  });
}

// IPv6 addresses print in full, with upper-case digits, leading zeros kept and no "::" shortening.
// The DNS test expects this address too.
const char *const Loopback = "0000:0000:0000:0000:0000:0000:0000:0001";
const char *const Remote = "FE80:0000:0000:0000:0211:22FF:FE33:4455";
const char *const Gateway = "2001:0DB8:0000:0000:0000:0000:0000:00AB";

// IPv6 node head: local ::1, remote fe80::211:22ff:fe33:4455, ports, protocol and origin.
NodeBody Ipv6(uint16_t Protocol, uint8_t Origin) {
  // The 39 bytes give a node of length 43, which ends at the origin.
  return NodeBody()
      .Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})
      .Raw({0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xFF, 0xFE, 0x33, 0x44, 0x55})
      .U16(1)
      .U16(2)
      .U16(Protocol)
      .U8(Origin);
}
NodeBody Ipv6Full(uint16_t Protocol, uint8_t Origin) {
  NodeBody Body = Ipv6(Protocol, Origin);
  // One prefix length byte and a 16-byte gateway extend the node from 43 to 60 bytes.
  return Body.U8(64).Raw({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB});
}

TEST_F(NetworkRenderTest, Ipv6) {
  // Every case starts with the remote address; display-only output closes right after it.
  const std::string Head = std::string("IPv6(") + Remote;
  struct {
    const char *Name;
    NodeBody Body;
    BOOLEAN DisplayOnly;
    std::string Expected;
  } Cases[] = {
      {"display only", Ipv6Full(6, 0), TRUE, Head + ")"},
      {"static, length 43", Ipv6(6, 0), FALSE, Head + ",TCP,Static," + Loopback + ")"},
      {"stateless", Ipv6(17, 1), FALSE, Head + ",UDP,StatelessAutoConfigure," + Loopback + ")"},
      {"origin 7 is stateful", Ipv6(0, 7), FALSE,
       Head + ",0x0,StatefulAutoConfigure," + Loopback + ")"},
      {"origin 2 is stateful", Ipv6(6, 2), FALSE,
       Head + ",TCP,StatefulAutoConfigure," + Loopback + ")"},
      {"length 60 adds prefix and gateway", Ipv6Full(6, 0), FALSE,
       Head + ",TCP,Static," + Loopback + ",0x40," + Gateway + ")"},
      {"length 44 has no gateway", Ipv6(6, 0).U8(64), FALSE,
       Head + ",TCP,Static," + Loopback + ")"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Render(RenderIPv6Node, HeapNode(13, Case.Body), Case.DisplayOnly), Case.Expected);
  }
}

// iSCSI node: protocol, login options, LUN, portal group tag, then the target name.
NodeBody Iscsi(uint16_t Protocol, uint16_t Options, const char *Name) {
  // The LUN is given as raw bytes because it prints in storage order. The name is stored last but
  // printed first, and its NUL is part of the node.
  return NodeBody()
      .U16(Protocol)
      .U16(Options)
      .Raw({0, 1, 2, 3, 4, 5, 0xAB, 0xCD})
      .U16(0x1F)
      .Ascii(Name, true);
}

TEST_F(NetworkRenderTest, Iscsi) {
  // Option bit 1 selects the header digest and bit 3 the data digest, so 0x000A turns on both. Bit
  // 11 means no authentication and is decided before bit 12, which means CHAP_UNI: 0x1800 gives
  // None, 0x1000 gives CHAP_UNI, and with neither bit set the text says CHAP_BI.
  RunCases({
      {"digests and bidirectional CHAP", RenderiSCSINode, 19,
       Iscsi(0, 0x000A, "iqn.2024-01.org.example:disk"), FALSE,
       "iSCSI(iqn.2024-01.org.example:disk,0x1F,0x000102030405ABCD,CRC32C,CRC32C,CHAP_BI,TCP)"},
      {"no authentication wins over CHAP_UNI", RenderiSCSINode, 19, Iscsi(0, 0x1800, "t"), FALSE,
       "iSCSI(t,0x1F,0x000102030405ABCD,None,None,None,TCP)"},
      {"unidirectional CHAP", RenderiSCSINode, 19, Iscsi(0, 0x1000, "t"), FALSE,
       "iSCSI(t,0x1F,0x000102030405ABCD,None,None,CHAP_UNI,TCP)"},
      {"header digest only", RenderiSCSINode, 19, Iscsi(0, 0x0002, "t"), FALSE,
       "iSCSI(t,0x1F,0x000102030405ABCD,CRC32C,None,CHAP_BI,TCP)"},
      {"other protocol is reserved", RenderiSCSINode, 19, Iscsi(1, 0, "t"), FALSE,
       "iSCSI(t,0x1F,0x000102030405ABCD,None,None,CHAP_BI,reserved)"},
      {"empty target name", RenderiSCSINode, 19, Iscsi(0, 0, ""), FALSE,
       "iSCSI(,0x1F,0x000102030405ABCD,None,None,CHAP_BI,TCP)"},
  });
}

TEST_F(NetworkRenderTest, Dns) {
  NodeBody TwoIpv4;
  // An IPv4 server uses the first 4 bytes of its 16-byte slot; the 0xFF filler must not reach the
  // text.
  TwoIpv4.U8(0).Raw({10, 0, 0, 1}).Fill(12, 0xFF).Raw({8, 8, 4, 4}).Fill(12, 0xFF);
  NodeBody OneIpv6;
  OneIpv6.U8(1).Fill(15, 0).U8(1);
  NodeBody PartialSlot;
  // The second slot holds a complete IPv4 address but just 4 of its 16 bytes, so it is dropped.
  PartialSlot.U8(0).Raw({1, 2, 3, 4}).Fill(12, 0).Raw({5, 6, 7, 8});
  NodeBody TooShortForOne;
  TooShortForOne.U8(0).Fill(15, 1);
  RunCases({
      {"no servers", RenderDnsNode, 31, NodeBody().U8(0), FALSE, "Dns()"},
      {"a slot needs 16 bytes", RenderDnsNode, 31, TooShortForOne, FALSE, "Dns()"},
      {"two IPv4 servers", RenderDnsNode, 31, TwoIpv4, FALSE, "Dns(10.0.0.1,8.8.4.4)"},
      {"IPv6 server", RenderDnsNode, 31, OneIpv6, FALSE, std::string("Dns(") + Loopback + ")"},
      {"partial slot dropped", RenderDnsNode, 31, PartialSlot, FALSE, "Dns(1.2.3.4)"},
  });
}

TEST_F(NetworkRenderTest, FixedFormNodes) {
  NodeBody Ssid;
  Ssid.Ascii("home", false).Fill(28, 0);
  NodeBody FullSsid;
  // Exactly 32 characters with no NUL, so the renderer has to stop at the field size, which is
  // also the end of the node.
  FullSsid.Ascii("0123456789ABCDEFGHIJKLMNOPQRSTUV", false);
  RunCases({
      {"vlan in decimal", RenderVlanNode, 20, NodeBody().U16(4095), FALSE, "Vlan(4095)"},
      {"bluetooth in storage order", RenderBluetoothNode, 27,
       NodeBody().Raw({0x01, 0x02, 0x03, 0x0A, 0xBC, 0xDE}), FALSE, "Bluetooth(0102030ABCDE)"},
      {"bluetooth le", RenderBluetoothLENode, 30,
       NodeBody().Raw({0x01, 0x02, 0x03, 0x0A, 0xBC, 0xDE}).U8(1), FALSE,
       "BluetoothLE(0102030ABCDE,0x01)"},
      {"wi-fi ssid ends at its NUL", RenderWiFiNode, 28, Ssid, FALSE, "Wi-Fi(home)"},
      {"wi-fi full 32-byte ssid", RenderWiFiNode, 28, FullSsid, FALSE,
       "Wi-Fi(0123456789ABCDEFGHIJKLMNOPQRSTUV)"},
  });
}

struct URI_CASE {
  const char *Name;
  NodeBody Body;
  const char *Expected;
};

// Shared by both URI tests, so the path without a buffer is held to the same expectations as the
// normal one.
std::vector<URI_CASE> UriCases() {
  return {
      {"empty", NodeBody(), "Uri()"},
      {"unterminated", NodeBody().Ascii("http://example.org/boot.efi", false),
       "Uri(http://example.org/boot.efi)"},
      {"terminated", NodeBody().Ascii("tftp://h/x", true), "Uri(tftp://h/x)"},
      {"ends at the first NUL", NodeBody().Raw({'a', 'b', 0, 'c', 'd'}), "Uri(ab)"},
  };
}

TEST_F(NetworkRenderTest, Uri) {
  for (const URI_CASE &Case : UriCases()) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Render(RenderUriNode, HeapNode(24, Case.Body)), Case.Expected);
  }
}

// Without the pool buffer the bytes come straight from the node: the same text.
TEST_F(NetworkRenderTest, UriWithoutBuffer) {
  for (const URI_CASE &Case : UriCases()) {
    SCOPED_TRACE(Case.Name);
    HeapNode Node(24, Case.Body);
    Firmware.FailNthAllocation(1);  // the buffer is the first allocation: the pool is empty
    // Render also expects the pool not to have failed, so losing the buffer must leave the pool
    // usable for the text itself.
    EXPECT_EQ(Render(RenderUriNode, Node), Case.Expected);
    Firmware.ClearAllocationFailures();
  }
}

}  // namespace
