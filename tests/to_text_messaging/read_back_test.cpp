// SPDX-License-Identifier: MIT
// Messaging node texts read back through the keyword table into the same node bytes (fields
// that are not printed, such as ports and reserved words, are zero here).
#include "devicepath/from_text/node_parsing_table.h"
#include "tests/to_text_messaging/messaging_render_fixture.h"

namespace {

// Round trips from node bytes to text and back to bytes. The test renders each table row through
// the driver's own renderer, and Parse plays the reverse direction: it splits the text at its
// parenthesis, finds the keyword's row in the driver's table and runs that row's parser. Both
// directions allocate from the boot pool, so each result is copied into a standard container
// before its buffer is freed. A failure at any step of Parse gives an empty vector, which can't
// equal a node because a node has at least its four header bytes.
class MessagingReadBackTest : public MessagingRenderTest {
 protected:
  // Parses one "Keyword(parameters)" text with its row of the keyword table.
  std::vector<uint8_t> Parse(const std::u16string &Text) {
    const size_t Open = Text.find(u'(');
    // The first test also covers empty text, so back() is not reached on an empty string.
    if (Open == std::u16string::npos || Text.back() != u')') return {};
    const std::u16string Keyword = Text.substr(0, Open);
    // Drops the keyword and both parentheses: for "USB(1,2)" Open is 3 and the size 8, so 8 - 3 -
    // 2 = 3 characters, "1,2", remain.
    std::u16string Parameters = Text.substr(Open + 1, Text.size() - Open - 2);
    for (const NODE_PARSING_ENTRY *Entry = DriverUnderTest().Symbols().NodeParsingTable;
         Entry->Keyword != nullptr; Entry++) {
      if (Keyword != Entry->Keyword) continue;
      // The parser takes a writable, NUL-terminated buffer. The iterator range copies no
      // terminator, so it is appended by hand.
      std::vector<CHAR16> Writable(Parameters.begin(), Parameters.end());
      Writable.push_back(0);
      EFI_DEVICE_PATH_PROTOCOL *Node = Entry->Parser(Writable.data());
      if (Node == nullptr) return {};
      const uint8_t *Bytes = (const uint8_t *)Node;
      std::vector<uint8_t> Result(Bytes, Bytes + DevicePathNodeLength(Node));
      FreeBootPool(Node);
      return Result;
    }
    return {};
  }
};

TEST_F(MessagingReadBackTest, RenderedTextsParseToTheSameBytes) {
  NodeBody Ipv4;
  Ipv4.Raw({10, 0, 0, 1}).Raw({192, 168, 0, 20}).U16(0).U16(0).U16(6).U8(1);
  Ipv4.Raw({10, 0, 0, 254}).Raw({255, 255, 255, 0});
  NodeBody Ipv6;
  Ipv6.Fill(15, 0).U8(1).Fill(16, 0x11).U16(0).U16(0).U16(17).U8(1).U8(64).Fill(16, 0x22);
  NodeBody Dns;
  Dns.U8(0).Raw({10, 0, 0, 1}).Fill(12, 0).Raw({8, 8, 4, 4}).Fill(12, 0);
  // A shared prefix for the three SasEx rows. Each row copies it before appending, so their device
  // words don't pile up in one body.
  NodeBody Sixteen;
  Sixteen.Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  struct {
    NODE_RENDERER Renderer;
    uint8_t SubType;
    NodeBody Body;
  } Cases[] = {
      {RenderAtaNode, 1, NodeBody().U8(1).U8(0).U16(3)},
      {RenderScsiNode, 2, NodeBody().U16(1).U16(2)},
      {RenderFibreNode, 3, NodeBody().U32(0).U64(0x1234).U64(5)},
      {RenderFibreExNode, 21,
       NodeBody().U32(0).Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
      {RenderSasExNode, 22, NodeBody(Sixteen).U16(0x0472).U16(3)},
      {RenderSasExNode, 22, NodeBody(Sixteen).U16(0x0001).U16(3)},
      {RenderSasExNode, 22, NodeBody(Sixteen).U16(0).U16(3)},
      {RenderNVMeNode, 23, NodeBody().U32(1).Raw({1, 2, 3, 4, 5, 6, 7, 8})},
      {RenderUFSNode, 25, NodeBody().U8(1).U8(2)},
      {RenderSDNode, 26, NodeBody().U8(1)},
      {RendereMMCNode, 29, NodeBody().U8(1)},
      {RenderI1394Node, 4, NodeBody().U32(0).U64(0x1234)},
      {RenderUSBNode, 5, NodeBody().U8(1).U8(2)},
      {RenderUsbWwidNode, 16, NodeBody().U16(1).U16(2).U16(3).Utf16(u"AB", 2)},
      {RenderUnitNode, 17, NodeBody().U8(1)},
      {RenderUsbClassNode, 15, NodeBody().U16(1).U16(2).U8(8).U8(6).U8(0x50)},
      {RenderUsbClassNode, 15, NodeBody().U16(1).U16(2).U8(0xFE).U8(1).U8(0x50)},
      {RenderUsbClassNode, 15, NodeBody().U16(1).U16(2).U8(0x42).U8(1).U8(0x50)},
      {RenderSataNode, 18, NodeBody().U16(1).U16(2).U16(3)},
      {RenderI2ONode, 6, NodeBody().U32(7)},
      {RenderMACNode, 11, NodeBody().Raw({1, 2, 3, 4, 5, 6}).Fill(26, 0).U8(1)},
      {RenderIPv4Node, 12, Ipv4},
      {RenderIPv6Node, 13, Ipv6},
      {RenderInfinibandNode, 9, NodeBody().U32(1).Fill(16, 0x33).U64(1).U64(2).U64(3)},
      {RenderUartNode, 14, NodeBody().U32(0).U64(115200).U8(8).U8(1).U8(1)},
      {RenderiSCSINode, 19,
       NodeBody().U16(0).U16(0x000A).Raw({0, 1, 2, 3, 4, 5, 6, 7}).U16(1).Ascii("iqn.x", true)},
      {RenderVlanNode, 20, NodeBody().U16(12)},
      {RenderDnsNode, 31, Dns},
      {RenderUriNode, 24, NodeBody().Ascii("http://a/b", false)},
      {RenderBluetoothNode, 27, NodeBody().Raw({1, 2, 3, 4, 5, 6})},
      {RenderWiFiNode, 28, NodeBody().Ascii("home", false).Fill(28, 0)},
      {RenderBluetoothLENode, 30, NodeBody().Raw({1, 2, 3, 4, 5, 6}).U8(1)},
  };
  for (const auto &Case : Cases) {
    HeapNode Node(Case.SubType, Case.Body);
    // The pool starts zeroed for each case, so no text carries over from the case before.
    TEXT_POOL Pool = {};
    DriverUnderTest().RendererFor(Case.Renderer)(&Pool, Node.Node(), FALSE, FALSE);
    const std::u16string Text(Pool.Text);
    FreeBootPool(Pool.Text);
    SCOPED_TRACE(Narrow(Text.c_str()));
    const uint8_t *Bytes = (const uint8_t *)Node.Node();
    // Compares the whole node, header included, so a wrong subtype or length fails as surely as a
    // wrong field.
    EXPECT_EQ(Parse(Text), std::vector<uint8_t>(Bytes, Bytes + Node.Length()));
  }
}

}  // namespace
