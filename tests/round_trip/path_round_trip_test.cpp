// SPDX-License-Identifier: MIT
// Whole paths of generated nodes, in one or more instances: the path's text reads back as
// the path of the nodes each node's own text reads back as.
#include <gtest/gtest.h>

#include "devicepath/text_to_path.h"
#include "support/support.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/node_byte_builder.h"
#include "tests/round_trip/node_generators.h"
#include "tests/round_trip/round_trip_fixture.h"

namespace {

constexpr int PATH_CASES = 300;

struct POOLED_NODE {
  NODE_IMAGE Node;
  NODE_IMAGE ReadBack[2];  // by AllowShortcuts
  bool Usable[2];          // the node's text reads back as one node
  bool Generic[2];         // the node is shown in the generic form
};

// Every generated node but the end-of-instance one, with what it reads back as.
std::vector<POOLED_NODE> NodePool() {
  std::vector<POOLED_NODE> Pool;
  for (const ROW_NODES &Row : RowNodes) {
    if (Row.Type == END_DEVICE_PATH_TYPE) continue;
    HOST_RANDOM Engine{ROUND_TRIP_SEED ^ ((uint32_t)Row.Type << 8 | Row.SubType)};
    NodeRandom Random(Engine);
    for (const NODE_IMAGE &Node : Row.Nodes(Random)) {
      if (Node.size() > 512) continue;  // keeps the paths short
      POOLED_NODE Entry = {Node, {}, {}, {}};
      for (int Shortcuts = 0; Shortcuts < 2; Shortcuts++) {
        const READ_BACK_EXPECTATION Expected = ExpectedReadBack(Node, Shortcuts != 0, true);
        Entry.Usable[Shortcuts] = Expected.Outcome == READS_BACK;
        Entry.ReadBack[Shortcuts] = Expected.Node;
        Entry.Generic[Shortcuts] = Expected.Generic;
      }
      Pool.push_back(Entry);
    }
  }
  return Pool;
}

TEST_F(RoundTripTest, PathsOfGeneratedNodesReadBack) {
  const std::vector<POOLED_NODE> Pool = NodePool();
  HOST_RANDOM Engine{ROUND_TRIP_SEED};
  NodeRandom Random(Engine);
  for (int Case = 0; Case < PATH_CASES; Case++) {
    const int Shortcuts = (int)Random.Below(2);
    DevicePathBytes Path;
    NODE_IMAGE Expected;
    UINT32 ExpectedFindings = 0;
    const uint64_t Count = 1 + Random.Below(6);
    for (uint64_t Index = 0; Index < Count; Index++) {
      const POOLED_NODE *Entry;
      do Entry = &Pool[Random.Below(Pool.size())];
      while (!Entry->Usable[Shortcuts]);
      if (Index != 0 && Random.Chance(25)) {
        Path.EndInstance();
        Expected.insert(Expected.end(), {0x7F, 0x01, 0x04, 0x00});
      }
      Path.Raw(Entry->Node);
      if (Entry->Generic[Shortcuts]) ExpectedFindings = PATH_TEXT_GENERIC_NODES;
      Expected.insert(Expected.end(), Entry->ReadBack[Shortcuts].begin(),
                      Entry->ReadBack[Shortcuts].end());
    }
    Path.EndPath();
    Expected.insert(Expected.end(), {0x7F, 0xFF, 0x04, 0x00});

    SCOPED_TRACE("path [" + HexText(Path.Bytes()) + "]");
    auto Buffer = Path.Copy();
    CHAR16 *Text = nullptr;
    UINT32 Findings = 0;
    ASSERT_EQ(DevicePathToText(Buffer.get(), Path.Size(), FALSE, Shortcuts ? TRUE : FALSE, &Text,
                               &Findings, nullptr, nullptr),
              EFI_SUCCESS);
    EXPECT_EQ(Findings, ExpectedFindings);
    SCOPED_TRACE("text " + Narrow(Text));
    TEXT_TO_PATH_RESULT Result = {};
    EFI_DEVICE_PATH_PROTOCOL *Back = TextToDevicePath(Text, &Result);
    FreeBootPool(Text);
    ASSERT_NE(Back, nullptr) << Result.Message << " at node " << Result.NodeIndex;
    EXPECT_EQ(HexText(PathBytes(Back)), HexText(Expected));
    FreeBootPool(Back);
    EXPECT_TRUE(PoolClean(Firmware));
  }
}

}  // namespace
