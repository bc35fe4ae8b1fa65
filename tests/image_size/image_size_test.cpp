// SPDX-License-Identifier: MIT
// The shipped driver file stays within the size budget the README states, and carries no
// debug data: no debug directory but the deterministic link's empty marker, no COFF symbol
// table, no debug sections, nothing appended.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "sim/image/pe_format.h"

namespace {

// Loads the built driver image named by I2CDXE_IMAGE_FILE and checks the file's own bytes. The
// fixture's SetUp walks from the DOS header to the PE signature, COFF header, optional header and
// section table, and leaves copies in members that both tests read. One test compares the file
// size with a number taken from the README text, the other looks at the debug directory, the
// symbol fields, the section names and the file's end. Reads go through At, which gives zeros past
// the end, so a cut-off header shows up as a failed comparison.
constexpr unsigned DIRECTORY_DEBUG = 6;
// The entry a deterministic link (/Brepro) records: it says the stamp is a content hash.
constexpr uint32_t DEBUG_TYPE_REPRO = 16;

#pragma pack(push, 1)
// Packed to the 28 bytes an entry takes in the file, so At can copy one straight out of the image.
struct DEBUG_DIRECTORY_ENTRY {
  uint32_t Characteristics, TimeDateStamp;
  uint16_t MajorVersion, MinorVersion;
  uint32_t Type, SizeOfData, AddressOfRawData, PointerToRawData;
};
#pragma pack(pop)
static_assert(sizeof(DEBUG_DIRECTORY_ENTRY) == 28);

std::vector<uint8_t> ReadFile(const std::string &Path) {
  std::ifstream File(Path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(File),
                              std::istreambuf_iterator<char>());
}

// The budget from the README's line "Image size budget: N bytes".
size_t BudgetFromReadme() {
  // The source path is cut at its last "/tests/", so /src/tests/image_size/image_size_test.cpp
  // leads to /src/README.md.
  const std::string Source = __FILE__;
  const std::string Readme = Source.substr(0, Source.rfind("/tests/")) + "/README.md";
  const std::vector<uint8_t> Bytes = ReadFile(Readme);
  const std::string Text(Bytes.begin(), Bytes.end());
  std::smatch Match;
  // The \** lets Markdown asterisks stand before the number. No match gives 0, which the caller
  // reports as a missing budget.
  if (!std::regex_search(Text, Match, std::regex("Image size budget: \\**([0-9]+) bytes")))
    return 0;
  return std::stoul(Match[1]);
}

template <typename T>
T At(const std::vector<uint8_t> &Bytes, size_t Offset) {
  T Value{};
  // A value must fit whole: 4 bytes at offset 10 need an image of at least 14 bytes, otherwise the
  // zeroed Value is returned.
  if (Offset + sizeof(T) <= Bytes.size()) std::memcpy(&Value, &Bytes[Offset], sizeof(T));
  return Value;
}

class ImageSize : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
    Image = ReadFile(I2CDXE_IMAGE_FILE);
    ASSERT_GE(Image.size(), sizeof(pe::DosHeader));
    const auto Dos = At<pe::DosHeader>(Image, 0);
    ASSERT_EQ(Dos.e_magic, pe::DOS_SIGNATURE);
    ASSERT_EQ(At<uint32_t>(Image, Dos.e_lfanew), pe::PE_SIGNATURE);
    // The COFF header follows the 4 signature bytes, so an e_lfanew of 0x80 puts it at 0x84.
    FileHeaderOffset = Dos.e_lfanew + 4;
    Header = At<pe::FileHeader>(Image, FileHeaderOffset);
    Optional = At<pe::OptionalHeader64>(Image, FileHeaderOffset + sizeof(pe::FileHeader));
    ASSERT_EQ(Optional.Magic, pe::OPTIONAL_MAGIC_PE32_PLUS);
    // The section table starts where the file's own SizeOfOptionalHeader says, not after
    // sizeof(OptionalHeader64), because an image may record fewer directories.
    const size_t First = FileHeaderOffset + sizeof(pe::FileHeader) + Header.SizeOfOptionalHeader;
    for (unsigned Index = 0; Index < Header.NumberOfSections; Index++) {
      Sections.push_back(At<pe::SectionHeader>(Image, First + Index * sizeof(pe::SectionHeader)));
    }
  }

  std::vector<uint8_t> Image;
  size_t FileHeaderOffset = 0;
  pe::FileHeader Header{};
  pe::OptionalHeader64 Optional{};
  std::vector<pe::SectionHeader> Sections;
};

TEST_F(ImageSize, StaysWithinTheBudget) {
  const size_t Budget = BudgetFromReadme();
  ASSERT_NE(Budget, 0u) << "README.md states no \"Image size budget: N bytes\"";
  EXPECT_LE(Image.size(), Budget) << "I2cDxe.efi is " << Image.size()
                                  << " bytes, over the budget of " << Budget
                                  << " stated in README.md";
}

TEST_F(ImageSize, CarriesNoDebugData) {
  if (Optional.NumberOfRvaAndSizes > DIRECTORY_DEBUG) {
    const pe::DataDirectory Debug = Optional.Directories[DIRECTORY_DEBUG];
    // Nothing, or the one empty marker entry of a deterministic link.
    if (Debug.Size != 0) {
      EXPECT_EQ(Debug.Size, sizeof(DEBUG_DIRECTORY_ENTRY)) << "debug directory";
      // Turns the directory's RVA into a file offset: with a section at RVA 0x3000 stored at
      // 0x2200, RVA 0x3040 becomes 0x2240. Zero can mean "not found" because the DOS header lies
      // there.
      size_t Offset = 0;
      for (const pe::SectionHeader &Section : Sections)
        if (Debug.VirtualAddress >= Section.VirtualAddress &&
            Debug.VirtualAddress + Debug.Size <= Section.VirtualAddress + Section.SizeOfRawData)
          Offset = Section.PointerToRawData + (Debug.VirtualAddress - Section.VirtualAddress);
      ASSERT_NE(Offset, 0u) << "debug directory outside every section's contents";
      const auto Entry = At<DEBUG_DIRECTORY_ENTRY>(Image, Offset);
      EXPECT_EQ(Entry.Type, DEBUG_TYPE_REPRO);
      EXPECT_EQ(Entry.SizeOfData, 0u);
      EXPECT_EQ(Entry.PointerToRawData, 0u);
    }
  }
  EXPECT_EQ(Header.PointerToSymbolTable, 0u) << "COFF symbol table";
  EXPECT_EQ(Header.NumberOfSymbols, 0u);
  // Takes the highest end of the headers and the sections' raw data, so the order of the table
  // doesn't matter and a section without raw data adds nothing.
  size_t End = Optional.SizeOfHeaders;
  for (const pe::SectionHeader &Section : Sections) {
    // A name that fills all its bytes has no NUL, hence the bounded length.
    const std::string Name(Section.Name, strnlen(Section.Name, sizeof(Section.Name)));
    EXPECT_NE(Name.rfind(".debug", 0), 0u) << Name;
    EXPECT_NE(Name[0], '/') << "long section names live in a string table: " << Name;
    End = std::max<size_t>(End, size_t(Section.PointerToRawData) + Section.SizeOfRawData);
  }
  EXPECT_EQ(Image.size(), End) << "bytes appended after the last section";
}

}  // namespace
