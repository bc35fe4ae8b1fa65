// SPDX-License-Identifier: MIT
// The round-trip suite covers every row of NodeRenderingTable, every keyword of
// NodeParsingTable and every case of the read-back table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "tests/common/case_names.h"
#include "tests/round_trip/keyword_texts.h"
#include "tests/round_trip/node_generators.h"
#include "tests/round_trip/read_back_cases.h"
#include "tests/round_trip/round_trip_fixture.h"

namespace {

TEST(RoundTripCoverage, EveryRenderingRowHasGeneratedNodes) {
  std::set<std::pair<int, int>> Generated;
  for (const ROW_NODES &Row : RowNodes)
    EXPECT_TRUE(Generated.insert({Row.Type, Row.SubType}).second) << Row.Name << " twice";
  EXPECT_EQ(Generated.size(), (size_t)NODE_RENDERING_ROW_COUNT);
  std::set<std::pair<int, int>> Rows;
  for (const NODE_RENDERING_ENTRY *Entry = NodeRenderingTable; Entry->Renderer != nullptr;
       Entry++) {
    Rows.insert({Entry->Type, Entry->SubType});
    EXPECT_TRUE(Generated.count({Entry->Type, Entry->SubType}))
        << "row (" << (int)Entry->Type << ", " << (int)Entry->SubType << ") has no generator";
  }
  EXPECT_EQ(Rows.size(), (size_t)NODE_RENDERING_ROW_COUNT);
  for (const ROW_NODES &Row : RowNodes)
    EXPECT_TRUE(Rows.count({Row.Type, Row.SubType})) << Row.Name << " is not a rendering row";
}

TEST(RoundTripCoverage, EveryParsingKeywordHasTexts) {
  std::set<std::u16string> Covered;
  for (const KEYWORD_TEXTS &Texts : KeywordTexts)
    EXPECT_TRUE(Covered.insert(Texts.Keyword).second) << Narrow(Texts.Keyword) << " twice";
  size_t Rows = 0;
  for (const NODE_PARSING_ENTRY *Row = NodeParsingTable; Row->Keyword != nullptr; Row++, Rows++)
    EXPECT_TRUE(Covered.count(Row->Keyword)) << Narrow(Row->Keyword) << " has no texts";
  EXPECT_EQ(Rows, (size_t)NODE_PARSING_ROW_COUNT);
  EXPECT_EQ(Covered.size(), (size_t)NODE_PARSING_ROW_COUNT);
}

// The first hand-written text of each keyword builds a node of the kind the kinds' list names
// for it (a generic keyword: of its type).
TEST_F(RoundTripTest, EveryKeywordBuildsItsKind) {
  for (const NODE_KEYWORD_DESCRIPTION &Keyword : NodeKeywordDescriptions) {
    const std::u16string Name = Keyword.Keyword;
    if (Keyword.Kind == NODE_KIND_COUNT && Keyword.Type == 0) continue;
    const auto Texts = std::find_if(KeywordTexts.begin(), KeywordTexts.end(),
                                    [&](const KEYWORD_TEXTS &T) { return Name == T.Keyword; });
    ASSERT_NE(Texts, KeywordTexts.end()) << Narrow(Name.c_str());
    ASSERT_FALSE(Texts->HandWritten.empty()) << Narrow(Name.c_str());
    const std::optional<NODE_IMAGE> Node = Parse(Name + u"(" + Texts->HandWritten[0] + u")");
    ASSERT_TRUE(Node.has_value()) << Narrow(Name.c_str());
    if (Keyword.Kind == NODE_KIND_COUNT) {
      EXPECT_EQ((*Node)[0], Keyword.Type) << Narrow(Name.c_str());
      continue;
    }
    const NODE_KIND_DESCRIPTION &Kind = NodeKindDescriptions[Keyword.Kind];
    EXPECT_EQ((*Node)[0], Kind.Type) << Narrow(Name.c_str()) << " builds no " << Kind.Name;
    EXPECT_EQ((*Node)[1], Kind.SubType) << Narrow(Name.c_str()) << " builds no " << Kind.Name;
  }
}

// Each case of the read-back table is real: its sample reads back as the table says, and
// differently from itself, or is shown in the generic form and reads back as itself.
class ReadBackCaseSamples : public RoundTripTest,
                            public ::testing::WithParamInterface<READ_BACK_CASE> {};

TEST_P(ReadBackCaseSamples, SampleDiffersAsListed) {
  const READ_BACK_CASE &Case = GetParam();
  const NODE_IMAGE Sample = Case.Sample();
  ASSERT_TRUE(Case.Applies(Sample, true));
  const READ_BACK_EXPECTATION Expected = ExpectedReadBack(Sample, true, true);
  if (Case.Outcome == SHOWN_GENERICALLY) {
    EXPECT_TRUE(Expected.Generic);
  } else {
    EXPECT_FALSE(Expected.Generic);
    EXPECT_EQ(Expected.Outcome, Case.Outcome);
  }
  if (Case.Outcome == READS_BACK) EXPECT_NE(HexText(Expected.Node), HexText(Sample));
  ExpectReadBack(Sample, true, true, Case.Name);
}

INSTANTIATE_TEST_SUITE_P(AllCases, ReadBackCaseSamples, ::testing::ValuesIn(ReadBackCases),
                         CaseNamedBy(&READ_BACK_CASE::Name));

}  // namespace
