// SPDX-License-Identifier: MIT
// Every keyword of NodeParsingTable: texts read as a node whose own text reads back as the
// same node, except where the read-back table says otherwise.
#include <gtest/gtest.h>

#include "tests/round_trip/keyword_texts.h"
#include "tests/round_trip/round_trip_fixture.h"

namespace {

class KeywordRoundTrip : public RoundTripTest, public ::testing::WithParamInterface<KEYWORD_TEXTS> {
 protected:
  void ExpectTextReadsBack(const std::u16string &Parameters) {
    const std::u16string Text = std::u16string(GetParam().Keyword) + u"(" + Parameters + u")";
    const std::optional<NODE_IMAGE> Node = Parse(Text);
    ASSERT_TRUE(Node.has_value()) << Narrow(Text) << " builds no node";
    for (bool AllowShortcuts : {false, true})
      ExpectReadBack(*Node, AllowShortcuts, false, Narrow(Text));
  }
};

TEST_P(KeywordRoundTrip, HandWrittenTextsReadBack) {
  ASSERT_FALSE(GetParam().HandWritten.empty());
  for (const std::u16string &Parameters : GetParam().HandWritten) ExpectTextReadsBack(Parameters);
}

TEST_P(KeywordRoundTrip, GeneratedTextsReadBack) {
  std::u16string Keyword(GetParam().Keyword);
  uint32_t Seed = ROUND_TRIP_SEED;
  for (char16_t C : Keyword) Seed = Seed * 31 + C;
  HOST_RANDOM Engine{Seed};
  NodeRandom Random(Engine);
  for (int Index = 0; Index < RANDOM_CASES; Index++) {
    const std::u16string Parameters = GenerateParameters(GetParam().Shape, Random);
    // Texts without a server build no DNS node; that is the parser's refusal, not a case.
    if (Keyword == u"Dns" && Parse(u"Dns(" + Parameters + u")") == std::nullopt) continue;
    ExpectTextReadsBack(Parameters);
  }
}

INSTANTIATE_TEST_SUITE_P(AllKeywords, KeywordRoundTrip, ::testing::ValuesIn(KeywordTexts),
                         [](const ::testing::TestParamInfo<KEYWORD_TEXTS> &Info) {
                           std::string Name;
                           for (const char16_t *C = Info.param.Keyword; *C; C++)
                             if (*C < 0x80 && isalnum((int)*C)) Name += (char)*C;
                           return Name;
                         });

}  // namespace
