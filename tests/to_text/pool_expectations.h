// SPDX-License-Identifier: MIT
// Comparing a pool filled by a shortcut with one filled through the format engine.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "devicepath/to_text/text_pool.h"

// Appends Length characters "a" to each pool, one append at a time, so both pass through the
// same growths before the appends compared.
inline void AppendToBoth(TEXT_POOL *First, TEXT_POOL *Second, UINTN Length) {
  for (UINTN Index = 0; Index < Length; Index++) {
    TextPoolAppend(First, u"a");
    TextPoolAppend(Second, u"a");
  }
}

// The same text, count and buffer size, and the same bytes in the whole buffer (the zeros past
// the text included).
inline void ExpectSamePool(const TEXT_POOL &Got, const TEXT_POOL &Expected) {
  EXPECT_EQ(Got.Count, Expected.Count);
  EXPECT_EQ(Got.Capacity, Expected.Capacity);
  EXPECT_EQ(std::u16string(Got.Text, Got.Capacity / 2),
            std::u16string(Expected.Text, Expected.Capacity / 2));
}
