// SPDX-License-Identifier: MIT
// Every row of NodeRenderingTable: generated nodes render to text that reads back as the
// same node, except where the read-back table says otherwise.
#include <gtest/gtest.h>

#include "devicepath/text_to_path.h"
#include "support/support.h"
#include "tests/common/case_names.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/node_byte_builder.h"
#include "tests/round_trip/node_generators.h"
#include "tests/round_trip/round_trip_fixture.h"

namespace {

// Takes the generated nodes of each row in RowNodes to text and back through ExpectReadBack, with
// shortcuts off and on. A separate test does the same for a whole path of three instances, because
// the end-of-instance node has no keyword text of its own to read back. RowFlags then renders the
// rows' nodes with one flag changed at a time and compares the texts. Both parameterised suites
// seed their engine with the same expression.
class RowRoundTrip : public RoundTripTest, public ::testing::WithParamInterface<ROW_NODES> {};

TEST_P(RowRoundTrip, NodesReadBackAsThemselves) {
  const ROW_NODES &Row = GetParam();
  // Type and subtype are mixed into the seed, so a row's sequence does not depend on which other
  // rows ran. Type 3, subtype 10 XORs 0x030A into ROUND_TRIP_SEED.
  HOST_RANDOM Engine{ROUND_TRIP_SEED ^ ((uint32_t)Row.Type << 8 | Row.SubType)};
  NodeRandom Random(Engine);
  const std::vector<NODE_IMAGE> Nodes = Row.Nodes(Random);
  // With no nodes the loop below would pass without checking anything.
  ASSERT_FALSE(Nodes.empty());
  for (size_t Index = 0; Index < Nodes.size(); Index++) {
    // The first two bytes of a node are its type and subtype, and they choose the renderer; a
    // mismatch would exercise some other row under this row's name.
    ASSERT_EQ(Nodes[Index][0], Row.Type);
    ASSERT_EQ(Nodes[Index][1], Row.SubType);
    ASSERT_EQ(NodeLength(Nodes[Index]), Nodes[Index].size());
    for (bool AllowShortcuts : {false, true})
      ExpectReadBack(Nodes[Index], AllowShortcuts, true,
                     std::string(Row.Name) + " node " + std::to_string(Index));
  }
}

INSTANTIATE_TEST_SUITE_P(AllRows, RowRoundTrip, ::testing::ValuesIn(RowNodes),
                         CaseNamedBy(&ROW_NODES::Name));

// The end-of-instance node's text is the separator between two instances.
TEST_F(RoundTripTest, EndOfInstanceReadsBackBetweenInstances) {
  const DevicePathBytes Path = DevicePathBytes()
                                   .Node(1, 1, DevicePathBytes().U8(0).U8(0x15))
                                   .EndInstance()
                                   .Node(1, 1, DevicePathBytes().U8(3).U8(0x1C))
                                   .EndInstance()
                                   .Node(4, 4, DevicePathBytes().Utf16(u"\\a"))
                                   .EndPath();
  auto Buffer = Path.Copy();
  CHAR16 *Text = nullptr;
  UINT32 Findings = 0;
  ASSERT_EQ(
      DevicePathToText(Buffer.get(), Path.Size(), FALSE, TRUE, &Text, &Findings, nullptr, nullptr),
      EFI_SUCCESS);
  EXPECT_EQ(Findings, 0u);
  // Pci prints the device before the function, the reverse of the stored order: bytes 0, 0x15 give
  // Pci(0x15,0x0). The commas stand for the two end-of-instance nodes.
  EXPECT_EQ(Narrow(Text), "Pci(0x15,0x0),Pci(0x1C,0x3),\\a");
  EFI_DEVICE_PATH_PROTOCOL *Back = TextToDevicePath(Text, nullptr);
  // Freed before the assertion, which leaves the test on failure.
  FreeBootPool(Text);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(PathBytes(Back), Path.Bytes());
  FreeBootPool(Back);
}

}  // namespace

namespace {

// The renderers that read DisplayOnly, and the one that reads AllowShortcuts; every other
// renderer prints the same text whatever the flags say.
bool ReadsDisplayOnly(uint8_t Type, uint8_t SubType) {
  const std::pair<int, int> Rows[] = {{2, 2}, {3, 1}, {3, 12}, {3, 13}, {4, 2}, {5, 1}};
  for (const auto &Row : Rows)
    if (Row.first == Type && Row.second == SubType) return true;
  return false;
}

class RowFlags : public RoundTripTest, public ::testing::WithParamInterface<ROW_NODES> {
 protected:
  std::u16string Text(const NODE_IMAGE &Node, bool DisplayOnly, bool AllowShortcuts) {
    CHAR16 *Text = nullptr;
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and the null check below supplies an empty text.
    EXPECT_EQ(DevicePathNodeToText((const EFI_DEVICE_PATH_PROTOCOL *)Node.data(), Node.size(),
                                   DisplayOnly ? TRUE : FALSE, AllowShortcuts ? TRUE : FALSE, &Text,
                                   nullptr),
              EFI_SUCCESS);
    if (Text == nullptr) return u"";
    std::u16string Result(Text);
    FreeBootPool(Text);
    return Result;
  }
};

TEST_P(RowFlags, OnlyTheirReadersChangeTheText) {
  const ROW_NODES &Row = GetParam();
  HOST_RANDOM Engine{ROUND_TRIP_SEED ^ ((uint32_t)Row.Type << 8 | Row.SubType)};
  NodeRandom Random(Engine);
  for (const NODE_IMAGE &Node : Row.Nodes(Random)) {
    SCOPED_TRACE(HexText(Node).substr(0, 200));
    const std::u16string Full = Text(Node, false, false);
    // Rows that read a flag are only left out of that flag's comparison; their text is not
    // required to differ. Type 3, subtype 1 is compared for shortcuts alone, type 3, subtype 10
    // for DisplayOnly alone.
    if (!ReadsDisplayOnly(Row.Type, Row.SubType))
      EXPECT_EQ(Narrow(Text(Node, true, false)), Narrow(Full));
    if (!(Row.Type == 3 && Row.SubType == 10))
      EXPECT_EQ(Narrow(Text(Node, false, true)), Narrow(Full));
  }
  EXPECT_TRUE(PoolClean(Firmware));
}

INSTANTIATE_TEST_SUITE_P(AllRows, RowFlags, ::testing::ValuesIn(RowNodes),
                         CaseNamedBy(&ROW_NODES::Name));

}  // namespace
