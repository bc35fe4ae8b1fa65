// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

// Texts are copied into buffers of exactly their size, without a NUL unless the text has
// one, so a read past the bound is an overflow the sanitizer build reports.
struct STR_LEN_CASE {
  const char *Name;
  const char16_t *Text;  // null for a null text
  bool Terminated;
  UINTN Bound;
  UINTN Length;
};

const STR_LEN_CASE StrLenCases[] = {
    {"Null", nullptr, true, 5, 0},
    {"Empty", u"", true, 5, 0},
    {"ShorterThanBound", u"abc", true, 5, 3},
    {"LongerThanBound", u"abcdefg", true, 5, 5},
    {"UnterminatedBoundLong", u"abcde", false, 5, 5},
    {"BoundOne", u"a", false, 1, 1},
    {"BoundOneEmpty", u"", true, 1, 0},
};

TEST(StrLenBounded, StopsAtTheFirstNulOrTheBoundAndReadsNoFurther) {
  for (const STR_LEN_CASE &Case : StrLenCases) {
    SCOPED_TRACE(Case.Name);
    if (Case.Text == nullptr) {
      EXPECT_EQ(StrLenBounded(nullptr, Case.Bound), Case.Length);
      continue;
    }
    std::u16string Text(Case.Text);
    std::vector<CHAR16> Buffer(Text.begin(), Text.end());
    if (Case.Terminated) Buffer.push_back(0);
    Buffer.shrink_to_fit();
    EXPECT_EQ(StrLenBounded(Buffer.data(), Case.Bound), Case.Length);
  }
}

// Every length and bound around the steps of several characters the search takes: the
// terminator or the bound at each place within and after a step.
TEST(StrLenBounded, EveryLengthAndBoundUpToFortyCharacters) {
  for (UINTN Bound = 1; Bound <= 40; Bound++) {
    for (UINTN Length = 0; Length <= 40; Length++) {
      SCOPED_TRACE(testing::Message() << "bound " << Bound << ", length " << Length);
      // Terminated when the NUL lies within the bound, else exactly the bound's characters.
      std::vector<CHAR16> Buffer(Length < Bound ? Length : Bound, u'a');
      if (Length < Bound) Buffer.push_back(0);
      Buffer.shrink_to_fit();
      EXPECT_EQ(StrLenBounded(Buffer.data(), Bound), Length < Bound ? Length : Bound);
    }
  }
}

TEST(AsciiStrLenBounded, LimitIsOneMillion) {
  std::string Exact(TEXT_LENGTH_LIMIT, 'a');
  EXPECT_EQ(AsciiStrLenBounded(Exact.c_str()), TEXT_LENGTH_LIMIT);
  std::string Longer(TEXT_LENGTH_LIMIT + 5, 'a');
  EXPECT_EQ(AsciiStrLenBounded(Longer.c_str()), TEXT_LENGTH_LIMIT + 1);
  EXPECT_EQ(AsciiStrLenBounded(nullptr), 0u);
  EXPECT_EQ(AsciiStrLenBounded(""), 0u);
}

TEST(AsciiStrLenBounded, ReadsNoMoreThanOneMillionAndOneBytes) {
  std::vector<CHAR8> Unterminated(TEXT_LENGTH_LIMIT + 1, 'a');
  EXPECT_EQ(AsciiStrLenBounded(Unterminated.data()), TEXT_LENGTH_LIMIT + 1);
}

}  // namespace
