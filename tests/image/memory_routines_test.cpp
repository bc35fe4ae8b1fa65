// SPDX-License-Identifier: MIT
// The image's own memory and text length primitives (string instructions, image/runtime.cpp)
// give what the host build's give, for every overlap, length and bound around their edges.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/image/driver_image.h"
#include "support/support.h"

namespace {

typedef VOID *(EFIAPI *COPY_BYTES)(VOID *Destination, const VOID *Source, UINTN Length);
typedef VOID *(EFIAPI *ZERO_BYTES)(VOID *Buffer, UINTN Length);
typedef UINTN(EFIAPI *STR_LEN_BOUNDED)(const CHAR16 *Text, UINTN Bound);
typedef UINTN(EFIAPI *ASCII_STR_LEN_BOUNDED)(const CHAR8 *Text);

class ImageMemoryRoutines : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "no driver image in this build";
    std::string Error;
    Image = DriverImage::Load(I2CDXE_IMAGE_FILE, Error);
    ASSERT_NE(Image, nullptr) << Error;
  }
  template <typename T>
  T Routine(const char *Name) {
    T Found = reinterpret_cast<T>(Image->Symbol(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  std::unique_ptr<DriverImage> Image;
};

// Every source and destination place within one buffer and every length up to 20 bytes:
// forward, backward, equal and disjoint copies.
TEST_F(ImageMemoryRoutines, CopyBytesMatchesTheHostBuildForEveryOverlap) {
  const auto ImageCopy = Routine<COPY_BYTES>("CopyBytes");
  ASSERT_NE(ImageCopy, nullptr);
  for (size_t Source = 0; Source < 12; Source++) {
    for (size_t Destination = 0; Destination < 12; Destination++) {
      for (size_t Length = 0; Length <= 20; Length++) {
        SCOPED_TRACE(testing::Message() << Source << " to " << Destination << ", " << Length);
        std::array<uint8_t, 40> Actual, Expected;
        for (size_t I = 0; I < Actual.size(); I++) Actual[I] = Expected[I] = uint8_t(I * 7 + 1);
        CopyBytes(Expected.data() + Destination, Expected.data() + Source, Length);
        EXPECT_EQ(ImageCopy(Actual.data() + Destination, Actual.data() + Source, Length),
                  Actual.data() + Destination);
        ASSERT_EQ(Actual, Expected);
      }
    }
  }
}

TEST_F(ImageMemoryRoutines, ZeroBytesClearsExactlyTheRange) {
  const auto ImageZero = Routine<ZERO_BYTES>("ZeroBytes");
  ASSERT_NE(ImageZero, nullptr);
  for (size_t Start = 0; Start < 4; Start++) {
    for (size_t Length = 0; Length <= 20; Length++) {
      SCOPED_TRACE(testing::Message() << "start " << Start << ", length " << Length);
      std::array<uint8_t, 32> Actual, Expected;
      Actual.fill(0xEE);
      Expected.fill(0xEE);
      ZeroBytes(Expected.data() + Start, Length);
      EXPECT_EQ(ImageZero(Actual.data() + Start, Length), Actual.data() + Start);
      ASSERT_EQ(Actual, Expected);
    }
  }
}

// Texts in buffers of exactly their characters, a NUL only where it lies within the bound, so
// a read past either is a fault; and the null text.
TEST_F(ImageMemoryRoutines, StrLenBoundedMatchesTheHostBuildForEveryLengthAndBound) {
  const auto ImageLength = Routine<STR_LEN_BOUNDED>("StrLenBounded");
  ASSERT_NE(ImageLength, nullptr);
  for (UINTN Bound : {0, 1, 2, 5}) EXPECT_EQ(ImageLength(nullptr, Bound), 0u) << Bound;
  for (UINTN Bound = 0; Bound <= 20; Bound++) {
    for (UINTN Length = 0; Length <= 20; Length++) {
      SCOPED_TRACE(testing::Message() << "bound " << Bound << ", length " << Length);
      std::vector<CHAR16> Buffer(Length < Bound ? Length : Bound, u'a');
      if (Length < Bound) Buffer.push_back(0);
      Buffer.shrink_to_fit();
      const CHAR16 *Text = Buffer.empty() ? u"" : Buffer.data();
      EXPECT_EQ(ImageLength(Text, Bound), StrLenBounded(Text, Bound));
    }
  }
}

TEST_F(ImageMemoryRoutines, AsciiStrLenBoundedStopsAtTheNulOrPastTheLimit) {
  const auto ImageLength = Routine<ASCII_STR_LEN_BOUNDED>("AsciiStrLenBounded");
  ASSERT_NE(ImageLength, nullptr);
  EXPECT_EQ(ImageLength(nullptr), 0u);
  for (size_t Length : {size_t(0), size_t(1), size_t(17), size_t(TEXT_LENGTH_LIMIT),
                        size_t(TEXT_LENGTH_LIMIT + 1), size_t(TEXT_LENGTH_LIMIT + 5)}) {
    SCOPED_TRACE(Length);
    std::vector<CHAR8> Text(Length, 'a');
    Text.push_back(0);
    EXPECT_EQ(ImageLength(Text.data()), AsciiStrLenBounded(Text.data()));
  }
}

}  // namespace
