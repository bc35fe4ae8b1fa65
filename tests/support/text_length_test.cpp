#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

TEST(StrLenBounded, StopsAtTheBound) {
  EXPECT_EQ(StrLenBounded(nullptr, 5), 0u);
  EXPECT_EQ(StrLenBounded(u"", 5), 0u);
  EXPECT_EQ(StrLenBounded(u"abc", 5), 3u);
  EXPECT_EQ(StrLenBounded(u"abcdefg", 5), 5u);
}

TEST(AsciiStrLenBounded, LimitIsOneMillion) {
  std::string Exact(TEXT_LENGTH_LIMIT, 'a');
  EXPECT_EQ(AsciiStrLenBounded(Exact.c_str()), TEXT_LENGTH_LIMIT);
  std::string Longer(TEXT_LENGTH_LIMIT + 5, 'a');
  EXPECT_EQ(AsciiStrLenBounded(Longer.c_str()), TEXT_LENGTH_LIMIT + 1);
  EXPECT_EQ(AsciiStrLenBounded(nullptr), 0u);
}
