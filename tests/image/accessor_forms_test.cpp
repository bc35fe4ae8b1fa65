// SPDX-License-Identifier: MIT
// The built image's hardware accessors and the forms the hardware trap emulates are one set:
// each accessor starts with the trap's form of its kind and width, the image has no other
// accessor, and the trap knows no form that no accessor has.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "sim/image/accessor_instruction.h"
#include "sim/image/driver_image.h"

namespace {

struct ACCESSOR {
  const char *Name;
  ACCESSOR_INSTRUCTION::KIND Kind;
  unsigned Width;
};

const ACCESSOR Accessors[] = {
    {"PlatformMmioRead8", ACCESSOR_INSTRUCTION::Load, 1},
    {"PlatformMmioRead16", ACCESSOR_INSTRUCTION::Load, 2},
    {"PlatformMmioRead32", ACCESSOR_INSTRUCTION::Load, 4},
    {"PlatformMmioWrite8", ACCESSOR_INSTRUCTION::Store, 1},
    {"PlatformMmioWrite32", ACCESSOR_INSTRUCTION::Store, 4},
    {"PlatformReadTimeStampCounter", ACCESSOR_INSTRUCTION::TimeStamp, 0},
};

bool IsAccessorName(const std::string &Name) {
  return Name.rfind("PlatformMmio", 0) == 0 || Name.rfind("PlatformRead", 0) == 0;
}

TEST(AccessorForms, EachAccessorOfTheImageStartsWithItsForm) {
  if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "no driver image in this build";
  std::string Error;
  auto Image = DriverImage::Load(I2CDXE_IMAGE_FILE, Error);
  ASSERT_NE(Image, nullptr) << Error;
  ASSERT_NE(Image->Map(), nullptr) << "the image's symbols come from its link map";
  std::set<std::string> Named;
  for (const auto &[Name, Rva] : Image->Map()->Symbols()) {
    if (IsAccessorName(Name)) Named.insert(Name);
  }
  std::set<std::string> Expected;
  for (const ACCESSOR &Accessor : Accessors) {
    Expected.insert(Accessor.Name);
    const auto *Code = static_cast<const uint8_t *>(Image->Symbol(Accessor.Name));
    ASSERT_NE(Code, nullptr) << Accessor.Name;
    const auto Form = DecodeAccessorInstruction(Code, 16);
    ASSERT_TRUE(Form.has_value()) << Accessor.Name;
    EXPECT_EQ(Form->Kind, Accessor.Kind) << Accessor.Name;
    EXPECT_EQ(Form->Width, Accessor.Width) << Accessor.Name;
  }
  EXPECT_EQ(Named, Expected) << "the image's accessors";
}

TEST(AccessorForms, TheTrapKnowsNoFormWithoutAnAccessor) {
  std::set<std::pair<int, unsigned>> Trap, Image;
  for (const ACCESSOR_INSTRUCTION &Form : AccessorForms()) Trap.insert({Form.Kind, Form.Width});
  for (const ACCESSOR &Accessor : Accessors) Image.insert({Accessor.Kind, Accessor.Width});
  EXPECT_EQ(Trap, Image);
  EXPECT_EQ(AccessorForms().size(), Trap.size()) << "one form per kind and width";
}

}  // namespace
