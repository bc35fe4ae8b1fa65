// SPDX-License-Identifier: MIT
// A systematic search for bytes a keyword text drops: every byte after the header of a few
// generated nodes of each row, set to values that stand for the boundaries of the text forms
// (small numbers, separators, quotes, blanks, parentheses, high bytes), must read back as the
// read-back table says; that is, as itself, or shown in the generic form, or differing only in
// the table's designed ways.
#include <gtest/gtest.h>

#include "tests/common/case_names.h"
#include "tests/round_trip/node_generators.h"
#include "tests/round_trip/round_trip_fixture.h"

namespace {

// The generated nodes of a row that a byte walk covers: short ones, the first and some spread
// over the list.
constexpr size_t NODES_PER_ROW = 4;
constexpr size_t LONGEST_WALKED = 72;

const uint8_t ByteValues[] = {0x00, 0x01, 0x02, 0x03, 0x06, 0x09, 0x11, 0x20, 0x22, 0x28,
                              0x29, 0x2C, 0x2F, 0x41, 0x5C, 0x7F, 0x80, 0xC1, 0xFF};

class ByteChangeRoundTrip : public RoundTripTest,
                            public ::testing::WithParamInterface<ROW_NODES> {};

TEST_P(ByteChangeRoundTrip, EveryChangedByteReadsBackOrIsShownGenerically) {
  const ROW_NODES &Row = GetParam();
  HOST_RANDOM Engine{ROUND_TRIP_SEED ^ ((uint32_t)Row.Type << 8 | Row.SubType)};
  NodeRandom Random(Engine);
  std::vector<NODE_IMAGE> Walked;
  for (const NODE_IMAGE &Node : Row.Nodes(Random)) {
    if (Node.size() <= LONGEST_WALKED && Walked.size() < NODES_PER_ROW) Walked.push_back(Node);
  }
  ASSERT_FALSE(Walked.empty());
  const bool Vendor = Row.Type == 3 && Row.SubType == 10;
  for (size_t Index = 0; Index < Walked.size(); Index++) {
    for (size_t Offset = 4; Offset < Walked[Index].size(); Offset++) {
      for (uint8_t Value : ByteValues) {
        NODE_IMAGE Node = Walked[Index];
        if (Node[Offset] == Value) continue;
        Node[Offset] = Value;
        const std::string Origin = std::string(Row.Name) + " node " + std::to_string(Index) +
                                   " byte " + std::to_string(Offset);
        ExpectReadBack(Node, false, false, Origin);
        if (Vendor) ExpectReadBack(Node, true, false, Origin);
        if (HasFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllRows, ByteChangeRoundTrip, ::testing::ValuesIn(RowNodes),
                         CaseNamedBy(&ROW_NODES::Name));

}  // namespace
