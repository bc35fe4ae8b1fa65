// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devicepath/to_text/node_fit_checks.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "devicepath/to_text/vendor_renderer.h"

namespace {

// One function serves three node types and so has to tell them apart by the node's type byte, not
// by the row it was reached through.
TEST(NodeRenderingTable, VendorRowsShareOneRenderer) {
  const NODE_RENDERING_ENTRY *Messaging = FindNodeRenderingEntry(3, 10);
  const NODE_RENDERING_ENTRY *Hardware = FindNodeRenderingEntry(1, 4);
  const NODE_RENDERING_ENTRY *Media = FindNodeRenderingEntry(4, 3);
  ASSERT_NE(Messaging, nullptr);
  ASSERT_NE(Hardware, nullptr);
  ASSERT_NE(Media, nullptr);
  EXPECT_EQ(Messaging->Renderer, &RenderVendorNode);
  EXPECT_EQ(Hardware->Renderer, &RenderVendorNode);
  EXPECT_EQ(Media->Renderer, &RenderVendorNode);
}

// The pair (0, 0) equals the row that ends the table, so the lookup must stop before that row
// instead of returning an entry with a null renderer. Of the two end nodes, the end of an instance
// has a row and the end of the whole path has none.
TEST(NodeRenderingTable, EndOfPathAndMessagingSevenHaveNoRow) {
  EXPECT_EQ(FindNodeRenderingEntry(0x7F, 0xFF), nullptr);
  EXPECT_EQ(FindNodeRenderingEntry(3, 7), nullptr);
  EXPECT_EQ(FindNodeRenderingEntry(3, 8), nullptr);
  EXPECT_EQ(FindNodeRenderingEntry(0, 0), nullptr);
  EXPECT_NE(FindNodeRenderingEntry(0x7F, 1), nullptr);
}

// The published rows stand first in their stored order, the all-zero row ends the table, and
// no pair is there twice.
TEST(NodeRenderingTable, RowsInStoredOrderThenAllZeroRow) {
  constexpr int PUBLISHED_ROWS = 49;
  // The table may hold further rows after the published ones. Those are not checked for order, but
  // they still need a renderer and a pair of their own.
  ASSERT_GE(NODE_RENDERING_ROW_COUNT, (UINTN)PUBLISHED_ROWS);
  const std::pair<int, int> Order[PUBLISHED_ROWS] = {
      {1, 1},  {1, 2},  {1, 3},  {1, 4},  {1, 5},  {1, 6},  {2, 1},  {2, 2},  {2, 3},   {3, 1},
      {3, 2},  {3, 3},  {3, 21}, {3, 22}, {3, 23}, {3, 25}, {3, 26}, {3, 29}, {3, 4},   {3, 5},
      {3, 16}, {3, 17}, {3, 15}, {3, 18}, {3, 6},  {3, 11}, {3, 12}, {3, 13}, {3, 9},   {3, 14},
      {3, 10}, {3, 19}, {3, 20}, {3, 31}, {3, 24}, {3, 27}, {3, 28}, {3, 30}, {4, 1},   {4, 2},
      {4, 3},  {4, 5},  {4, 4},  {4, 7},  {4, 6},  {4, 8},  {4, 9},  {5, 1},  {0x7F, 1}};
  std::set<std::pair<int, int>> Seen;
  for (UINTN Row = 0; Row < NODE_RENDERING_ROW_COUNT; Row++) {
    const NODE_RENDERING_ENTRY &Entry = NodeRenderingTable[Row];
    if (Row < PUBLISHED_ROWS)
      EXPECT_EQ(std::make_pair((int)Entry.Type, (int)Entry.SubType), Order[Row]) << "row " << Row;
    EXPECT_NE(Entry.Renderer, nullptr) << "row " << Row;
    // insert reports false in second when the pair is already in the set, which is how a duplicate
    // row is found.
    EXPECT_TRUE(Seen.insert({Entry.Type, Entry.SubType}).second) << "row " << Row;
  }
  // NODE_RENDERING_ROW_COUNT leaves out the closing row, so this index is still inside the array.
  const NODE_RENDERING_ENTRY &Last = NodeRenderingTable[NODE_RENDERING_ROW_COUNT];
  EXPECT_EQ(Last.Type, 0);
  EXPECT_EQ(Last.SubType, 0);
  EXPECT_EQ(Last.Renderer, nullptr);
}

// Each kind of the kinds' list stands at its rendering row, and its fit row beside it: a node
// one byte shorter than its minimum length does not fit, a fixed-form node of that length does.
TEST(NodeRenderingTable, EveryKindStandsAtItsRowWithItsMinimumLength) {
  for (const NODE_KIND_DESCRIPTION &Kind : NodeKindDescriptions) {
    // This has to be an ASSERT, because the row is used as an index on the next line.
    ASSERT_LT(Kind.RenderingRow, NODE_RENDERING_ROW_COUNT) << Kind.Name;
    const NODE_RENDERING_ENTRY &Entry = NodeRenderingTable[Kind.RenderingRow];
    EXPECT_EQ(Entry.Type, Kind.Type) << Kind.Name;
    EXPECT_EQ(Entry.SubType, Kind.SubType) << Kind.Name;
    // Comparing addresses shows that the lookup ends at this very row, not at another one with the
    // same type and subtype.
    EXPECT_EQ(FindNodeRenderingEntry(Kind.Type, Kind.SubType), &Entry) << Kind.Name;
    EXPECT_LE(sizeof(EFI_DEVICE_PATH_PROTOCOL), Kind.MinimumLength) << Kind.Name;
    // All zero past the header: every text field ends at once.
    std::vector<UINT8> Node(Kind.LayoutSize + 64u, 0);
    Node[0] = Kind.Type;
    Node[1] = Kind.SubType;
    const auto *Header = (const EFI_DEVICE_PATH_PROTOCOL *)Node.data();
    // The length under test is passed as an argument, while the buffer is at least 64 bytes larger
    // than the layout. The node's own length bytes stay zero.
    EXPECT_FALSE(NodeFitsRenderer(Header, Kind.MinimumLength - 1u, TRUE)) << Kind.Name;
    // Nodes of other forms are checked only for refusing a length that is too short, not for
    // accepting the minimum.
    if (Kind.Form == NODE_FIXED)
      EXPECT_TRUE(NodeFitsRenderer(Header, Kind.MinimumLength, TRUE)) << Kind.Name;
  }
}

// Type N stands at index N - 1, so index 5 is the closing row. Type 0x7F has no generic keyword
// and gives null.
TEST(NodeTypeNameTable, FiveGenericKeywordsThenAllZeroRow) {
  const char *Names[] = {"HardwarePath", "AcpiPath", "Msg", "MediaPath", "BbsPath"};
  for (int Type = 1; Type <= 5; Type++) {
    const CHAR16 *Name = FindNodeTypeName((UINT8)Type);
    ASSERT_NE(Name, nullptr);
    const std::u16string Wide(Name);
    // Copying each UTF-16 unit into a char loses nothing here, since the expected names are plain
    // ASCII.
    EXPECT_EQ(std::string(Wide.begin(), Wide.end()), Names[Type - 1]);
    EXPECT_EQ(NodeTypeNameTable[Type - 1].Type, Type);
  }
  EXPECT_EQ(FindNodeTypeName(0x7F), nullptr);
  EXPECT_EQ(NodeTypeNameTable[5].Type, 0);
  EXPECT_EQ(NodeTypeNameTable[5].Name, nullptr);
}

}  // namespace
