// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "sim/image/driver_back_end.h"
#include "sim/image/driver_image.h"

namespace {

// The image is built by the host preset only; the sanitizer build has none.
bool ImageBuilt() { return std::string(I2CDXE_IMAGE_FILE).size() != 0; }

// A failed load is recorded here as a non-fatal failure and comes back as null, because an ASSERT
// cannot be used in a function that returns a value. The caller still has to assert on the result
// before using it.
std::unique_ptr<DriverImage> LoadBuiltImage() {
  std::string Error;
  auto Image = DriverImage::Load(I2CDXE_IMAGE_FILE, Error);
  EXPECT_NE(Image, nullptr) << Error;
  return Image;
}

// A skip in SetUp keeps the test body from running, so the tests on this fixture open
// I2CDXE_IMAGE_FILE without checking that there is one.
class BuiltImage : public testing::Test {
 protected:
  void SetUp() override {
    if (!ImageBuilt()) GTEST_SKIP() << "no driver image in this build";
  }
};

TEST_F(BuiltImage, ParsingTableIsFoundWithRelocatedKeywords) {
  auto Image = LoadBuiltImage();
  ASSERT_NE(Image, nullptr);
  const NODE_PARSING_ENTRY *Table = Image->ParsingTable();
  ASSERT_NE(Table, nullptr);
  // The range is half open: End is the first byte past the mapped image. A keyword pointer left at
  // the preferred load address falls outside it unless the image happens to be mapped there.
  const auto *Start = Image->Image().Base(), *End = Start + Image->Image().Size();
  size_t Rows = 0;
  // The row with a null Keyword ends the table and is not counted, so Table[Rows - 1] below is the
  // last real row. The assertions stop at the first stray pointer, before any keyword is read as a
  // string.
  for (; Table[Rows].Keyword != nullptr; Rows++) {
    const auto *Keyword = reinterpret_cast<const uint8_t *>(Table[Rows].Keyword);
    const auto *Parser = reinterpret_cast<const uint8_t *>(Table[Rows].Parser);
    ASSERT_TRUE(Keyword >= Start && Keyword < End) << Rows;
    ASSERT_TRUE(Parser == nullptr ||
                Image->Image().IsExecutable(reinterpret_cast<uintptr_t>(Parser)))
        << Rows;
  }
  EXPECT_EQ(Rows, size_t(NODE_PARSING_ROW_COUNT));
  EXPECT_EQ(std::u16string(Table[0].Keyword), u"Path");
  EXPECT_EQ(std::u16string(Table[Rows - 1].Keyword), u"Sata");
}

// The rows walked are those of the tables linked into this program; the back end translates each
// function pointer to its counterpart in the image. Results are gathered into one string so that a
// single failure shows all the rows that went wrong: with the first parser unmapped it would begin
// "Path image " instead of "image image ".
TEST_F(BuiltImage, EveryTableFunctionMapsToTheImagesOwn) {
  std::string Error;
  auto Driver = LoadImageDriverBackEnd(I2CDXE_IMAGE_FILE, Error);
  ASSERT_NE(Driver, nullptr) << Error;
  std::string Images;  // "image" for every row whose function lies in the image, else the row
  std::string Expected;
  for (const NODE_PARSING_ENTRY *Row = NodeParsingTable; Row->Keyword != nullptr; Row++) {
    const auto Own = reinterpret_cast<uintptr_t>(Driver->ParserFor(Row->Parser));
    const std::u16string Keyword(Row->Keyword);
    Images += Driver->Image()->IsExecutable(Own)
                  ? std::string("image ")
                  : std::string(Keyword.begin(), Keyword.end()) + " ";
    Expected += "image ";
  }
  for (const NODE_RENDERING_ENTRY *Row = NodeRenderingTable; Row->Renderer != nullptr; Row++) {
    const auto Own = reinterpret_cast<uintptr_t>(Driver->RendererFor(Row->Renderer));
    Images += Driver->Image()->IsExecutable(Own)
                  ? std::string("image ")
                  : std::to_string(Row->Type) + "/" + std::to_string(Row->SubType) + " ";
    Expected += "image ";
  }
  EXPECT_EQ(Images, Expected);
}

TEST_F(BuiltImage, CorruptedCopyIsRefusedNamingTheFault) {
  std::ifstream In(I2CDXE_IMAGE_FILE, std::ios::binary);
  std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // A file that could not be read leaves the string empty, and that must not pass for a truncated
  // image.
  ASSERT_GT(File.size(), 0x200u);
  File.resize(File.size() / 2);  // cut through the sections
  // Named after this process: other builds of the tree may run the same test at the same time.
  const std::string Copy =
      testing::TempDir() + "truncated-I2cDxe-" + std::to_string(getpid()) + ".efi";
  // The temporary stream closes at the end of this statement, so the whole copy is on disk before
  // Load opens it.
  std::ofstream(Copy, std::ios::binary).write(File.data(), File.size());
  std::string Error;
  EXPECT_EQ(DriverImage::Load(Copy, Error), nullptr);
  EXPECT_NE(Error.find("raw data"), std::string::npos) << Error;
  EXPECT_NE(Error.find("lies outside the"), std::string::npos) << Error;
  std::remove(Copy.c_str());
}

// The symbols come from the map of the same link, beside the image under its name; the image
// runs without one, but a map there must be its own.
TEST_F(BuiltImage, SymbolsNeedTheImagesOwnLinkMap) {
  std::ifstream In(I2CDXE_IMAGE_FILE, std::ios::binary);
  const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::ifstream MapIn(LinkMapPathFor(I2CDXE_IMAGE_FILE));
  const std::string Map((std::istreambuf_iterator<char>(MapIn)), std::istreambuf_iterator<char>());
  const size_t Stamp = Map.find("Timestamp is ");
  ASSERT_NE(Stamp, std::string::npos);
  std::string OtherLink = Map;
  // "Timestamp is " has 13 characters, so this is the first digit of the stamp. A stamp starting
  // with 6 now starts with 0, and one starting with 0 starts with 1: the stamp differs in each
  // case, and the length of the map stays the same.
  OtherLink[Stamp + 13] = OtherLink[Stamp + 13] == '0' ? '1' : '0';

  const std::string Copy =
      testing::TempDir() + "unmapped-I2cDxe-" + std::to_string(getpid()) + ".efi";
  const std::string CopyMap = LinkMapPathFor(Copy);
  std::ofstream(Copy, std::ios::binary).write(File.data(), File.size());
  std::string Error;
  const auto Alone = DriverImage::Load(Copy, Error);
  ASSERT_NE(Alone, nullptr) << Error;
  // Loading succeeds without a map and only the symbol lookups come back null. The back end needs
  // those symbols, so it refuses the same file.
  EXPECT_EQ(Alone->Map(), nullptr);
  EXPECT_EQ(Alone->Symbol("ProbeController"), nullptr);
  EXPECT_EQ(LoadImageDriverBackEnd(Copy, Error), nullptr);
  EXPECT_EQ(Error, "cannot open the link map " + CopyMap +
                       ": the image's internal symbols are found there");

  std::ofstream(CopyMap, std::ios::binary).write(OtherLink.data(), OtherLink.size());
  EXPECT_EQ(DriverImage::Load(Copy, Error), nullptr);
  EXPECT_NE(Error.find("the link map " + CopyMap + " belongs to another link"), std::string::npos)
      << Error;

  // A map of this link that lacks a symbol the runner calls.
  std::string WithoutSetMode = Map;
  const size_t Line = WithoutSetMode.rfind('\n', WithoutSetMode.find("?SetMode@@"));
  ASSERT_NE(Line, std::string::npos);
  // The erased span runs from the newline before the symbol's line up to, but not including, the
  // newline after it, so the neighbouring lines stay apart. The time stamp is untouched, which
  // lets the map pass as this link's own and leaves the refusal to the symbol lookup.
  WithoutSetMode.erase(Line, WithoutSetMode.find('\n', Line + 1) - Line);
  std::ofstream(CopyMap, std::ios::binary).write(WithoutSetMode.data(), WithoutSetMode.size());
  EXPECT_EQ(LoadImageDriverBackEnd(Copy, Error), nullptr);
  EXPECT_EQ(Error, "the image's link map names no SetMode");

  // With the unaltered map the same copy loads, so the refusals above came from the maps and not
  // from the copied image.
  std::ofstream(CopyMap, std::ios::binary).write(Map.data(), Map.size());
  EXPECT_NE(DriverImage::Load(Copy, Error), nullptr) << Error;
  std::remove(Copy.c_str());
  std::remove(CopyMap.c_str());
}

}  // namespace
