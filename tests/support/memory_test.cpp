// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "support/support.h"

namespace {

// Copies within one buffer and compares with memmove, which is right for every overlap.
struct COPY_CASE {
  const char *Name;
  // Offsets into a 64-byte buffer. The furthest any case reaches is 11 + 40 = 51, so every copy
  // stays inside.
  size_t Source, Destination, Length;
};

// Ten bytes from 8 end at 17: a destination of 17 shares one byte with the source and 18 shares
// none. With the destination at 9, a plain forward copy would overwrite byte 9 before reading it.
const COPY_CASE CopyCases[] = {
    {"DestinationOneAboveSource", 8, 9, 10},  // backward copy
    {"DestinationOneBelowSource", 9, 8, 10},  // forward copy over an overlap
    {"DestinationEqualsSource", 8, 8, 10},
    {"DestinationAtLastSourceByte", 8, 17, 10},
    {"DestinationJustPastSource", 8, 18, 10},
    {"Length7", 0, 32, 7},
    {"Length8", 0, 32, 8},
    {"Length9", 0, 32, 9},
    {"Length0", 0, 32, 0},
    {"LongOverlapAbove", 3, 11, 40},
    {"LongOverlapBelow", 11, 3, 40},
};

TEST(CopyBytes, MatchesMemmoveForEveryOverlap) {
  for (const COPY_CASE &Case : CopyCases) {
    SCOPED_TRACE(Case.Name);
    std::array<uint8_t, 64> Actual, Expected;
    // Multiplying by the odd number 7 gives 64 different bytes, so a byte copied from the wrong
    // place shows.
    for (size_t I = 0; I < Actual.size(); I++) Actual[I] = Expected[I] = uint8_t(I * 7 + 1);
    std::memmove(Expected.data() + Case.Destination, Expected.data() + Case.Source, Case.Length);
    void *Result =
        CopyBytes(Actual.data() + Case.Destination, Actual.data() + Case.Source, Case.Length);
    EXPECT_EQ(Result, Actual.data() + Case.Destination);
    // Compares the whole buffers, so a write outside the destination range fails as well.
    EXPECT_EQ(Actual, Expected);
  }
}

TEST(ZeroBytes, ClearsExactlyTheRange) {
  // Lengths on both sides of 8 and 16, from aligned and odd starts, reach the edges of a loop that
  // clears several bytes at a time.
  for (size_t Length : {0, 1, 7, 8, 9, 16, 17}) {
    for (size_t Start : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << "length " << Length << " start " << Start);
      std::array<uint8_t, 32> Bytes;
      Bytes.fill(0xEE);
      EXPECT_EQ(ZeroBytes(Bytes.data() + Start, Length), Bytes.data() + Start);
      // The longest range ends at 3 + 17 = 20, so bytes past the end are there to be checked in
      // every case.
      for (size_t I = 0; I < Bytes.size(); I++) {
        const bool Inside = I >= Start && I < Start + Length;
        EXPECT_EQ(Bytes[I], Inside ? 0 : 0xEE) << "byte " << I;
      }
    }
  }
}

}  // namespace
