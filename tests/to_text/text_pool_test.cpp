// SPDX-License-Identifier: MIT
#include <cstring>
#include <string>

#include "devicepath/to_text/text_pool.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sim_firmware_test.h"
#include "tests/to_text/pool_expectations.h"

namespace {

class TextPoolTest : public SimFirmwareTest {
 protected:
  void TearDown() override {
    if (Pool.Text != nullptr) FreeBootPool(Pool.Text);
    SimFirmwareTest::TearDown();
  }
  std::string Text() const { return NarrowText(Pool.Text, Pool.Count); }
  // Whether the pool's characters from From to the end of its buffer are as the firmware gave
  // them: nothing is written past a text's NUL.
  bool UntouchedFrom(const TEXT_POOL &Of, UINTN From) const {
    constexpr CHAR16 Fresh = CHAR16(SimFirmware::FRESH_POOL_BYTE * 0x101);
    for (UINTN Index = From; Index < Of.Capacity / 2; Index++) {
      if (Of.Text[Index] != Fresh) return false;
    }
    return true;
  }
  TEXT_POOL Pool = {};
};

TEST_F(TextPoolTest, FirstAppendAllocatesRoomForTwiceTheText) {
  EXPECT_EQ(TextPoolAppend(&Pool, u"abc"), Pool.Text);
  EXPECT_EQ(Pool.Count, 3u);
  EXPECT_EQ(Pool.Capacity, (2u * 3 + 2) * 2);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Pool.Text[3], 0);
  ASSERT_EQ(Firmware.LivePoolBlocks().size(), 1u);
  EXPECT_EQ(Firmware.LivePoolBlocks()[0].Size, Pool.Capacity);
}

TEST_F(TextPoolTest, EmptyTextOnEmptyPoolHoldsOneNul) {
  TextPoolAppend(&Pool, u"");
  ASSERT_NE(Pool.Text, nullptr);
  EXPECT_EQ(Pool.Count, 0u);
  EXPECT_EQ(Pool.Capacity, 4u);
  EXPECT_EQ(Pool.Text[0], 0);
}

// Shortening clears what it takes away and keeps the buffer; asking for more than the text
// changes nothing.
TEST_F(TextPoolTest, ShortenClearsTheCutCharacters) {
  TextPoolAppend(&Pool, u"abc/");
  CHAR16 *Buffer = Pool.Text;
  TextPoolShorten(&Pool, 9);
  EXPECT_EQ(Text(), "abc/");
  TextPoolShorten(&Pool, 2);
  EXPECT_EQ(TextPoolLength(&Pool), 2u);
  EXPECT_EQ(Pool.Text, Buffer);
  EXPECT_EQ(Text(), "ab");
  for (UINTN Index = 2; Index <= 4; Index++) EXPECT_EQ(Pool.Text[Index], 0) << Index;
  EXPECT_TRUE(UntouchedFrom(Pool, 5));
  TextPoolAppend(&Pool, u"z");
  EXPECT_EQ(Text(), "abz");
}

TEST_F(TextPoolTest, ExactFitKeepsTheBufferAndTheNextAppendGrows) {
  TextPoolAppend(&Pool, u"abc");  // 16 bytes: room for 4 more characters and the NUL
  CHAR16 *First = Pool.Text;
  const uint64_t Allocations = Firmware.AllocationCount();
  TextPoolAppend(&Pool, u"%s", u"defg");
  EXPECT_EQ(Pool.Text, First);
  EXPECT_EQ(Firmware.AllocationCount(), Allocations);
  EXPECT_EQ(Pool.Capacity, 16u);
  TextPoolAppend(&Pool, u"h");
  EXPECT_EQ(Pool.Capacity, 2u * 16);  // doubled: more than the (7 + 2 x 1 + 2) x 2 bytes needed
  EXPECT_EQ(Text(), "abcdefgh");
  EXPECT_EQ(Firmware.LivePoolBlocks().size(), 1u);
}

TEST_F(TextPoolTest, GrowthFollowsTheLargerOfDoublingAndTheTextsNeed) {
  TextPoolAppend(&Pool, u"ab");  // 12 bytes
  TextPoolAppend(&Pool, u"%a", "cdefghijklmnop");
  EXPECT_EQ(Pool.Capacity, (2u + 2 * 14 + 2) * 2);  // above twice 12
  TextPoolAppend(&Pool, u"%a", "qrstuvwxyz0123456789");
  EXPECT_EQ(Pool.Capacity, 2u * 64);  // twice 64, above (16 + 2 x 20 + 2) x 2
  EXPECT_EQ(Text(), "abcdefghijklmnopqrstuvwxyz0123456789");
}

TEST_F(TextPoolTest, ManySmallAppendsReallocateLogarithmicallyOften) {
  const uint64_t Allocations = Firmware.AllocationCount();
  constexpr UINTN Appends = 100000;
  for (UINTN I = 0; I < Appends; I++) TextPoolAppend(&Pool, u"x");
  ASSERT_EQ(Pool.Count, Appends);
  // 8 bytes doubled 15 times hold the 200,002 bytes; a rule of fixed spare room needs thousands.
  EXPECT_LE(Firmware.AllocationCount() - Allocations, 18u);
  EXPECT_EQ(Text(), std::string(Appends, 'x'));
  EXPECT_EQ(Pool.Text[Pool.Count], 0);
  EXPECT_LE(2 * Pool.Count + 2, Pool.Capacity);
  EXPECT_TRUE(UntouchedFrom(Pool, Pool.Count + 1));
  EXPECT_EQ(Firmware.LivePoolBlocks().size(), 1u);
}

TEST_F(TextPoolTest, TextLongerThanTheEngineBufferLimitComesOutWhole) {
  // Past TEXT_LENGTH_LIMIT characters the room left in the buffer exceeds what the engine takes
  // in one call; every append must still be written.
  const UINTN Target = TEXT_LENGTH_LIMIT + TEXT_LENGTH_LIMIT / 2;
  UINTN Appends = 0;
  while (Pool.Count < Target) {
    TextPoolAppend(&Pool, u"%09d,", (UINTN)Appends);
    Appends++;
  }
  ASSERT_EQ(Pool.Count, Appends * 10);
  bool Whole = true;
  char Expected[16];
  for (UINTN I = 0; I < Appends && Whole; I++) {
    std::snprintf(Expected, sizeof Expected, "%09llu,", (unsigned long long)I);
    for (UINTN C = 0; C < 10; C++) Whole = Whole && Pool.Text[10 * I + C] == Expected[C];
  }
  EXPECT_TRUE(Whole);
  EXPECT_EQ(Pool.Text[Pool.Count], 0);
}

TEST_F(TextPoolTest, AppendsConcatenateWithTheirArguments) {
  TextPoolAppend(&Pool, u"Pci(0x%x,", (UINTN)0x1F);
  TextPoolAppend(&Pool, u"0x%x)", (UINTN)2);
  TextPoolAppend(&Pool, u"/%a/%s", "eight", u"wide");
  for (int I = 0; I < 40; I++) TextPoolAppend(&Pool, u"%02x", (UINTN)I);
  std::string Expected = "Pci(0x1F,0x2)/eight/wide";
  for (int I = 0; I < 40; I++) {
    char Digits[3];
    std::snprintf(Digits, sizeof(Digits), "%02X", I);
    Expected += Digits;
  }
  EXPECT_EQ(Text(), Expected);
  EXPECT_EQ(Pool.Text[Pool.Count], 0);
  EXPECT_LE(2 * Pool.Count + 2, Pool.Capacity);
}

TEST_F(TextPoolTest, FailedFirstAllocationLeavesAFailedEmptyPool) {
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(TextPoolAppend(&Pool, u"abc"), nullptr);
  EXPECT_TRUE(TextPoolFailed(&Pool));
  EXPECT_EQ(Pool.Text, nullptr);
  EXPECT_EQ(Pool.Count, 0u);
}

TEST_F(TextPoolTest, FailedGrowthReleasesTheTextAndLaterAppendsDoNothing) {
  TextPoolAppend(&Pool, u"abc");
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(TextPoolAppend(&Pool, u"%a", "a text too long for the buffer"), nullptr);
  EXPECT_TRUE(TextPoolFailed(&Pool));
  EXPECT_EQ(Pool.Text, nullptr);
  EXPECT_TRUE(Firmware.LivePoolBlocks().empty());
  const uint64_t Allocations = Firmware.AllocationCount();
  EXPECT_EQ(TextPoolAppend(&Pool, u"x"), nullptr);
  EXPECT_EQ(Firmware.AllocationCount(), Allocations);
  EXPECT_TRUE(TextPoolFailed(&Pool));
}

TEST_F(TextPoolTest, AppendThatFitsNeedsNoAllocationEvenWhenOneWouldFail) {
  TextPoolAppend(&Pool, u"abcdef");  // 28 bytes
  Firmware.FailNthAllocation(1);
  TextPoolAppend(&Pool, u"gh");
  EXPECT_FALSE(TextPoolFailed(&Pool));
  EXPECT_EQ(Text(), "abcdefgh");
  Firmware.ClearAllocationFailures();
}

// One character appended directly gives the same text, buffer size and allocations as the
// same character as a format, from every pool length up to past the first few growths, and a
// growth that fails leaves the pool failed in both ways.
TEST_F(TextPoolTest, CharacterAppendMatchesTheOneCharacterFormat) {
  for (UINTN Length = 0; Length < 40; Length++) {
    SCOPED_TRACE(Length);
    TEXT_POOL ByFormat = {}, ByCharacter = {};
    AppendToBoth(&ByFormat, &ByCharacter, Length);
    const uint64_t Before = Firmware.AllocationCount();
    TextPoolAppend(&ByFormat, u"/");
    const uint64_t Between = Firmware.AllocationCount();
    EXPECT_EQ(TextPoolAppendCharacter(&ByCharacter, u'/'), ByCharacter.Text);
    EXPECT_EQ(Firmware.AllocationCount() - Between, Between - Before);
    ExpectSamePool(ByCharacter, ByFormat);
    FreeBootPool(ByFormat.Text);
    FreeBootPool(ByCharacter.Text);
  }
  TextPoolAppend(&Pool, u"abc");  // room for 4 more characters and the NUL
  TextPoolAppend(&Pool, u"defg");
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(TextPoolAppendCharacter(&Pool, u'/'), nullptr);
  EXPECT_TRUE(TextPoolFailed(&Pool));
  EXPECT_EQ(Pool.Text, nullptr);
  Firmware.ClearAllocationFailures();
  const uint64_t Failed = Firmware.AllocationCount();
  EXPECT_EQ(TextPoolAppendCharacter(&Pool, u'/'), nullptr);
  EXPECT_EQ(Firmware.AllocationCount(), Failed);
}

// A text appended directly, from any address, gives the same text, buffer size and
// allocations as the same text through "%s", from every pool length past the first growths.
TEST_F(TextPoolTest, TextAppendMatchesTheStringFormat) {
  const char16_t Word[] = u"HD(1,GPT,";
  alignas(2) uint8_t Unaligned[sizeof(Word) + 1];
  std::memcpy(Unaligned + 1, Word, sizeof(Word));
  for (UINTN Length = 0; Length < 40; Length++) {
    for (UINTN Count : {0, 1, 9}) {
      SCOPED_TRACE(testing::Message() << Length << " then " << Count);
      TEXT_POOL ByFormat = {}, ByText = {};
      AppendToBoth(&ByFormat, &ByText, Length);
      const std::u16string Part(Word, Count);
      const uint64_t Before = Firmware.AllocationCount();
      TextPoolAppend(&ByFormat, u"%s", Part.c_str());
      const uint64_t Between = Firmware.AllocationCount();
      EXPECT_EQ(TextPoolAppendText(&ByText, Unaligned + 1, Count), ByText.Text);
      EXPECT_EQ(Firmware.AllocationCount() - Between, Between - Before);
      ExpectSamePool(ByText, ByFormat);
      FreeBootPool(ByFormat.Text);
      FreeBootPool(ByText.Text);
    }
  }
  TextPoolAppend(&Pool, u"abc");
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(TextPoolAppendText(&Pool, Word, 9), nullptr);
  EXPECT_TRUE(TextPoolFailed(&Pool));
  EXPECT_EQ(Pool.Text, nullptr);
  Firmware.ClearAllocationFailures();
}

// An 8-bit format gives the same text, buffer size and allocations as the same format in
// UTF-16, its "%s" texts still UTF-16: from every pool length past the first growths, for a
// text written at once and one longer than the local text (counted first), and none on a
// failed pool.
TEST_F(TextPoolTest, AsciiFormatMatchesTheUtf16Format) {
  const std::string Long(300, 'q');
  for (UINTN Length = 0; Length < 40; Length++) {
    for (bool Longer : {false, true}) {
      SCOPED_TRACE(testing::Message() << Length << (Longer ? " then a long text" : ""));
      TEXT_POOL ByWide = {}, ByAscii = {};
      AppendToBoth(&ByWide, &ByAscii, Length);
      const char *Tail = Longer ? Long.c_str() : "";
      const uint64_t Before = Firmware.AllocationCount();
      TextPoolAppend(&ByWide, u"Acpi(0x%08x,%s,%a)", (UINTN)0x41D0, u"PNP", Tail);
      const uint64_t Between = Firmware.AllocationCount();
      EXPECT_EQ(TextPoolAppendAscii(&ByAscii, "Acpi(0x%08x,%s,%a)", (UINTN)0x41D0, u"PNP", Tail),
                ByAscii.Text);
      EXPECT_EQ(Firmware.AllocationCount() - Between, Between - Before);
      ExpectSamePool(ByAscii, ByWide);
      FreeBootPool(ByWide.Text);
      FreeBootPool(ByAscii.Text);
    }
  }
  Firmware.FailNthAllocation(1);
  EXPECT_EQ(TextPoolAppendAscii(&Pool, "abc"), nullptr);
  EXPECT_TRUE(TextPoolFailed(&Pool));
  Firmware.ClearAllocationFailures();
  EXPECT_EQ(TextPoolAppendAscii(&Pool, "abc"), nullptr);
  EXPECT_EQ(Pool.Text, nullptr);
}

// A reserved pool has its whole buffer at once, an empty text, and appends that fit it
// allocate nothing more; a pool with a text, or a failed one, is left as it is.
TEST_F(TextPoolTest, ReserveAllocatesOnceForAnEmptyPoolOnly) {
  TextPoolReserve(&Pool, 10);
  ASSERT_NE(Pool.Text, nullptr);
  EXPECT_EQ(Pool.Count, 0u);
  EXPECT_EQ(Pool.Capacity, 22u);
  ASSERT_EQ(Firmware.LivePoolBlocks().size(), 1u);
  EXPECT_EQ(Pool.Text[0], 0);
  EXPECT_TRUE(UntouchedFrom(Pool, 1));
  const uint64_t Allocations = Firmware.AllocationCount();
  CHAR16 *Buffer = Pool.Text;
  TextPoolAppend(&Pool, u"abc%s", u"defghij");
  TextPoolReserve(&Pool, 100);
  EXPECT_EQ(Firmware.AllocationCount(), Allocations);
  EXPECT_EQ(Pool.Text, Buffer);
  EXPECT_EQ(Pool.Capacity, 22u);
  EXPECT_EQ(Text(), "abcdefghij");
  TextPoolAppend(&Pool, u"k");
  EXPECT_EQ(Firmware.AllocationCount(), Allocations + 1);
  EXPECT_EQ(Text(), "abcdefghijk");
}

TEST_F(TextPoolTest, FailedReserveLeavesAFailedEmptyPool) {
  Firmware.FailNthAllocation(1);
  TextPoolReserve(&Pool, 10);
  EXPECT_TRUE(TextPoolFailed(&Pool));
  EXPECT_EQ(Pool.Text, nullptr);
  Firmware.ClearAllocationFailures();
  const uint64_t Allocations = Firmware.AllocationCount();
  TextPoolReserve(&Pool, 10);
  EXPECT_EQ(TextPoolAppend(&Pool, u"x"), nullptr);
  EXPECT_EQ(Firmware.AllocationCount(), Allocations);
}

// A pool of 16,384 bytes holding 8,000 characters (16,000 bytes of 16,002 with the NUL), before
// a node of Next bytes, Done of Total input bytes rendered: the capacity it is left with.
TEST_F(TextPoolTest, ProjectedGrowthTakesTheTextPerInputByteTimesTheInput) {
  const struct {
    const char *Name;
    UINTN Done, Total, Next, Capacity;
  } Cases[] = {
      {"room for the node's 16 bytes a byte", 1000, 4000, 24, 16384},
      {"four times the text and a sixteenth", 1000, 4000, 25, 64000 + 4000},
      {"just under 64 times taken whole", 1000, 61680, 25, 986880 + 61680},
      {"just over 64 times cut to 32", 1000, 61690, 25, 32 * 16384},
      {"a sixteenth more left alone", 1000, 1024, 25, 16384},
      {"just past a sixteenth more", 1000, 1025, 25, 16400 + 1025},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TEXT_POOL Projected = {};
    TextPoolReserve(&Projected, 8191);
    ASSERT_EQ(Projected.Capacity, 16384u);
    const std::u16string Text(8000, u'p');
    TextPoolAppendText(&Projected, Text.data(), Text.size());
    TextPoolProjectGrowth(&Projected, Case.Done, Case.Total, Case.Next);
    EXPECT_EQ(Projected.Capacity, Case.Capacity);
    EXPECT_EQ(std::u16string(Projected.Text, Text.size() + 1), Text + u'\0');
    EXPECT_TRUE(UntouchedFrom(Projected, Text.size() + 1));
    FreeBootPool(Projected.Text);
  }
}

// Pools under 16 KiB, without text or failed are left alone; an enlargement that fails leaves
// the pool as it was, and its next append grows it as usual.
TEST_F(TextPoolTest, ProjectedGrowthLeavesSmallFailedAndUnenlargedPoolsAsTheyWere) {
  const std::u16string Letters(8000, u'q');
  TEXT_POOL Small = {}, Empty = {}, Failed = {nullptr, 0, TEXT_POOL_FAILED};
  TextPoolReserve(&Small, 8190);  // 16,382 bytes
  TextPoolAppendText(&Small, Letters.data(), Letters.size());
  const uint64_t Allocations = Firmware.AllocationCount();
  for (TEXT_POOL *Unchanged : {&Small, &Empty, &Failed}) {
    TextPoolProjectGrowth(Unchanged, 1000, 4000, 1000);
  }
  EXPECT_EQ(Firmware.AllocationCount(), Allocations);
  EXPECT_EQ(Small.Capacity, 16382u);
  EXPECT_EQ(Empty.Capacity, 0u);
  EXPECT_TRUE(TextPoolFailed(&Failed));
  FreeBootPool(Small.Text);

  TextPoolReserve(&Pool, 8191);  // 16,384 bytes
  TextPoolAppendText(&Pool, Letters.data(), Letters.size());
  CHAR16 *Buffer = Pool.Text;
  Firmware.FailNthAllocation(1);
  TextPoolProjectGrowth(&Pool, 1000, 4000, 1000);
  Firmware.ClearAllocationFailures();
  EXPECT_FALSE(TextPoolFailed(&Pool));
  EXPECT_EQ(Pool.Text, Buffer);
  EXPECT_EQ(Pool.Capacity, 16384u);
  EXPECT_EQ(Text(), std::string(8000, 'q'));
  EXPECT_EQ(Firmware.LivePoolBlocks().size(), 1u);
  TextPoolAppendText(&Pool, Letters.data(), 200);
  EXPECT_EQ(Pool.Capacity, 2u * 16384);
  EXPECT_EQ(Text(), std::string(8200, 'q'));
}

}  // namespace
