// SPDX-License-Identifier: MIT
// The length check that guards the messaging renderers: a node it accepts is rendered without
// a read beyond its end, and a node one byte shorter is refused.
#include "tests/to_text_messaging/messaging_render_fixture.h"

namespace {

struct MINIMUM_CASE {
  uint8_t SubType;
  NODE_RENDERER Renderer;
  size_t MinimumLength;  // one past the last fixed field of the UEFI layout the text uses
};

const MINIMUM_CASE MinimumCases[] = {
    {1, RenderAtaNode, 8},         {2, RenderScsiNode, 8},   {3, RenderFibreNode, 24},
    {4, RenderI1394Node, 16},      {5, RenderUSBNode, 6},    {6, RenderI2ONode, 8},
    {9, RenderInfinibandNode, 48}, {11, RenderMACNode, 37},  {12, RenderIPv4Node, 19},
    {13, RenderIPv6Node, 43},      {14, RenderUartNode, 19}, {15, RenderUsbClassNode, 11},
    {16, RenderUsbWwidNode, 10},   {17, RenderUnitNode, 5},  {18, RenderSataNode, 10},
    {19, RenderiSCSINode, 19},     {20, RenderVlanNode, 6},  {21, RenderFibreExNode, 24},
    {22, RenderSasExNode, 24},     {23, RenderNVMeNode, 16}, {24, RenderUriNode, 4},
    {25, RenderUFSNode, 6},        {26, RenderSDNode, 5},    {27, RenderBluetoothNode, 10},
    {28, RenderWiFiNode, 36},      {29, RendereMMCNode, 5},  {30, RenderBluetoothLENode, 11},
    {31, RenderDnsNode, 5},
};

class MessagingNodeLengthTest : public MessagingRenderTest {};

// Filled with Fill except for a final NUL, so that text fields end inside the node.
HeapNode FilledNode(uint8_t SubType, size_t Length, uint8_t Fill) {
  NodeBody Body;
  if (Length > 4) Body.Fill(Length - 5, Fill).U8(0);
  return HeapNode(SubType, Body);
}

TEST_F(MessagingNodeLengthTest, MinimumCoversEveryFieldRead) {
  for (const MINIMUM_CASE &Case : MinimumCases) {
    SCOPED_TRACE(testing::Message() << "subtype " << (int)Case.SubType);
    for (uint8_t Fill : {0x00, 0xFF}) {
      HeapNode Node = FilledNode(Case.SubType, Case.MinimumLength, Fill);
      ASSERT_TRUE(MessagingNodeFitsRenderer(Node.Node(), Node.Length()));
      for (BOOLEAN DisplayOnly : {FALSE, TRUE}) {
        EXPECT_FALSE(Render(Case.Renderer, Node, DisplayOnly).empty());
      }
    }
    if (Case.MinimumLength > 4) {
      HeapNode Short = FilledNode(Case.SubType, Case.MinimumLength - 1, 0);
      EXPECT_FALSE(MessagingNodeFitsRenderer(Short.Node(), Short.Length()));
    }
  }
}

TEST_F(MessagingNodeLengthTest, IscsiTargetNameMustEndInsideTheNode) {
  struct {
    const char *Name;
    NodeBody Body;
    bool Fits;
  } Cases[] = {
      {"NUL at the last byte", NodeBody().Fill(14, 0).Ascii("iqn", true), true},
      {"NUL right at offset 18", NodeBody().Fill(14, 0).U8(0).Ascii("rest", false), true},
      {"unterminated", NodeBody().Fill(14, 0).Ascii("iqn", false), false},
      {"no room for a name", NodeBody().Fill(14, 0), false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    HeapNode Node(19, Case.Body);
    EXPECT_EQ(MessagingNodeFitsRenderer(Node.Node(), Node.Length()), Case.Fits ? TRUE : FALSE);
  }
}

TEST_F(MessagingNodeLengthTest, VariableLengthNodesFitAtAnyLargerLength) {
  for (uint8_t SubType : {12, 13, 16, 24, 31}) {
    SCOPED_TRACE(testing::Message() << "subtype " << (int)SubType);
    HeapNode Node = FilledNode(SubType, 200, 0x41);
    EXPECT_TRUE(MessagingNodeFitsRenderer(Node.Node(), Node.Length()));
  }
}

TEST_F(MessagingNodeLengthTest, OtherNodesAreNotMessagingRenderers) {
  HeapNode Vendor = FilledNode(10, 100, 0);  // rendered by the shared vendor renderer
  EXPECT_FALSE(MessagingNodeFitsRenderer(Vendor.Node(), Vendor.Length()));
  for (uint8_t SubType : {0, 7, 8, 32, 0xFF}) {
    HeapNode Node = FilledNode(SubType, 100, 0);
    EXPECT_FALSE(MessagingNodeFitsRenderer(Node.Node(), Node.Length()));
  }
  uint8_t Pci[6] = {HARDWARE_DEVICE_PATH, 5, 6, 0, 0, 0};  // same subtype as USB, other type
  EXPECT_FALSE(MessagingNodeFitsRenderer((const EFI_DEVICE_PATH_PROTOCOL *)Pci, sizeof(Pci)));
}

}  // namespace
