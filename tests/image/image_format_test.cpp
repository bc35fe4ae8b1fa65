// SPDX-License-Identifier: MIT
// Checks the produced driver file is a PE32+ x86-64 UEFI boot-service driver that a firmware
// can load: no imports, no exports, no C runtime initialisers, relocations present, the CheckSum
// written (PE/COFF Specification).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t MACHINE_AMD64 = 0x8664;
constexpr uint16_t PE32_PLUS_MAGIC = 0x20B;
constexpr uint16_t SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER = 11;
constexpr uint32_t SCN_MEM_EXECUTE = 0x20000000;
constexpr uint16_t FILE_DLL = 0x2000;
constexpr unsigned EXPORT_DIRECTORY = 0, IMPORT_DIRECTORY = 1, BASE_RELOCATION_DIRECTORY = 5;
constexpr unsigned RELOCATION_DIR64 = 10;

struct SECTION {
  std::string Name;
  uint32_t VirtualAddress, VirtualSize, RawOffset, RawSize, Characteristics;
};

class ImageFormat : public testing::Test {
 protected:
  void SetUp() override {
    const std::string Path = I2CDXE_IMAGE_FILE;
    if (Path.empty()) GTEST_SKIP() << "this build makes no driver image";
    std::ifstream File(Path, std::ios::binary);
    ASSERT_TRUE(File) << "cannot read " << Path;
    Bytes.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    ASSERT_GE(Bytes.size(), 0x200u);
    ASSERT_EQ(U16(0), 0x5A4D) << "MZ header";
    Pe = U32(0x3C);
    ASSERT_EQ(U32(Pe), 0x00004550u) << "PE signature";
    Optional = Pe + 24;
    const uint16_t SectionCount = U16(Pe + 6), OptionalSize = U16(Pe + 20);
    for (unsigned I = 0; I < SectionCount; I++) {
      const size_t At = Optional + OptionalSize + 40 * I;
      std::string Name(reinterpret_cast<const char *>(&Bytes.at(At)), 8);
      Name.resize(std::strlen(Name.c_str()));
      Sections.push_back(
          {Name, U32(At + 12), U32(At + 8), U32(At + 20), U32(At + 16), U32(At + 36)});
    }
  }
  uint16_t U16(size_t At) const { return uint16_t(Bytes.at(At) | Bytes.at(At + 1) << 8); }
  uint32_t U32(size_t At) const { return U16(At) | uint32_t(U16(At + 2)) << 16; }
  // Data directory entries start at offset 112 of the PE32+ optional header.
  uint32_t DirectoryRva(unsigned Index) const { return U32(Optional + 112 + 8 * Index); }
  uint32_t DirectorySize(unsigned Index) const { return U32(Optional + 112 + 8 * Index + 4); }
  const SECTION *SectionAt(uint32_t Rva) const {
    for (const SECTION &Section : Sections) {
      if (Rva >= Section.VirtualAddress && Rva < Section.VirtualAddress + Section.VirtualSize) {
        return &Section;
      }
    }
    return nullptr;
  }
  size_t FileOffset(uint32_t Rva) const {
    const SECTION *Section = SectionAt(Rva);
    return Section == nullptr ? 0 : Section->RawOffset + (Rva - Section->VirtualAddress);
  }

  std::vector<uint8_t> Bytes;
  size_t Pe = 0, Optional = 0;
  std::vector<SECTION> Sections;
};

TEST_F(ImageFormat, IsAPe32PlusAmd64BootServiceDriver) {
  EXPECT_EQ(U16(Pe + 4), MACHINE_AMD64);
  EXPECT_EQ(U16(Optional), PE32_PLUS_MAGIC);
  EXPECT_EQ(U16(Optional + 68), SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER);
}

TEST_F(ImageFormat, EntryPointLiesInAnExecutableSection) {
  const uint32_t Entry = U32(Optional + 16);
  ASSERT_NE(Entry, 0u);
  const SECTION *Section = SectionAt(Entry);
  ASSERT_NE(Section, nullptr);
  EXPECT_NE(Section->Characteristics & SCN_MEM_EXECUTE, 0u) << Section->Name;
}

// The PE headers follow the 64-byte DOS header directly (no DOS stub program), so headers and
// section table take one file-alignment unit, and the first section's contents start there.
TEST_F(ImageFormat, HeadersTakeOneFileAlignmentUnit) {
  EXPECT_EQ(Pe, 0x40u);
  const uint32_t FileAlignment = U32(Optional + 36), SizeOfHeaders = U32(Optional + 60);
  const size_t HeadersEnd = Optional + U16(Pe + 20) + 40 * Sections.size();
  EXPECT_LE(HeadersEnd, SizeOfHeaders);
  EXPECT_EQ(SizeOfHeaders, (HeadersEnd + FileAlignment - 1) / FileAlignment * FileAlignment);
  uint32_t FirstContents = UINT32_MAX;
  for (const SECTION &Section : Sections)
    if (Section.RawSize != 0) FirstContents = std::min(FirstContents, Section.RawOffset);
  EXPECT_EQ(FirstContents, SizeOfHeaders);
}

// The link map beside the image names ImageEntryPoint's address as load address + RVA.
TEST_F(ImageFormat, EntryPointIsImageEntryPoint) {
  std::string MapPath = I2CDXE_IMAGE_FILE;
  MapPath.replace(MapPath.size() - 4, 4, ".map");
  std::ifstream Map(MapPath);
  if (!Map) GTEST_SKIP() << "no link map at " << MapPath;
  uint64_t LoadAddress = 0, SymbolAddress = 0;
  std::string Line;
  while (std::getline(Map, Line)) {
    const std::string Preferred = "Preferred load address is ";
    if (const size_t At = Line.find(Preferred); At != std::string::npos) {
      LoadAddress = std::stoull(Line.substr(At + Preferred.size()), nullptr, 16);
    }
    std::istringstream Fields(Line);
    std::string Section, Name, Address;
    if (Fields >> Section >> Name >> Address && Name == "ImageEntryPoint") {
      SymbolAddress = std::stoull(Address, nullptr, 16);
    }
  }
  ASSERT_NE(LoadAddress, 0u);
  ASSERT_NE(SymbolAddress, 0u) << "ImageEntryPoint not in the map";
  const uint64_t ImageBase = uint64_t(U32(Optional + 24)) | uint64_t(U32(Optional + 28)) << 32;
  EXPECT_EQ(ImageBase, LoadAddress);
  EXPECT_EQ(U32(Optional + 16), SymbolAddress - LoadAddress);
}

// The PE CheckSum (offset 64 of the optional header) that the build writes after linking: the
// file as 16-bit words with the field counted as zero, carries folded in, plus the file length.
TEST_F(ImageFormat, CarriesThePeChecksumOfTheFile) {
  std::vector<uint8_t> Copy = Bytes;
  std::fill_n(Copy.begin() + Optional + 64, 4, 0);
  if (Copy.size() % 2 != 0) Copy.push_back(0);
  uint32_t Sum = 0;
  for (size_t At = 0; At < Copy.size(); At += 2) {
    Sum += Copy[At] | Copy[At + 1] << 8;
    Sum = (Sum & 0xFFFF) + (Sum >> 16);
  }
  const uint32_t Stored = U32(Optional + 64);
  EXPECT_NE(Stored, 0u);
  EXPECT_EQ(Stored, Sum + Bytes.size());
}

TEST_F(ImageFormat, HasNoImportsAndNoRuntimeInitialisers) {
  EXPECT_EQ(DirectoryRva(IMPORT_DIRECTORY), 0u);
  EXPECT_EQ(DirectorySize(IMPORT_DIRECTORY), 0u);
  for (const SECTION &Section : Sections) {
    EXPECT_NE(Section.Name, ".CRT") << "global constructors or destructors in the image";
    EXPECT_NE(Section.Name, ".idata");
  }
}

// The tests reach the image's symbols through its link map; the shipped file exports nothing.
TEST_F(ImageFormat, ExportsNothingAndIsNoDll) {
  EXPECT_EQ(DirectoryRva(EXPORT_DIRECTORY), 0u);
  EXPECT_EQ(DirectorySize(EXPORT_DIRECTORY), 0u);
  EXPECT_EQ(U16(Pe + 22) & FILE_DLL, 0) << "IMAGE_FILE_DLL in the COFF characteristics";
  for (const SECTION &Section : Sections) EXPECT_NE(Section.Name, ".edata");
  // An independent reader of the file agrees: llvm-readobj lists no export.
  const std::string Command =
      std::string("llvm-readobj-14 --coff-exports ") + I2CDXE_IMAGE_FILE + " 2>&1";
  FILE *Pipe = popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  std::string Listing;
  char Chunk[4096];
  for (size_t Read; (Read = fread(Chunk, 1, sizeof Chunk, Pipe)) > 0;) Listing.append(Chunk, Read);
  ASSERT_EQ(pclose(Pipe), 0) << Listing;
  EXPECT_NE(Listing.find("Format: COFF-x86-64"), std::string::npos) << Listing;
  EXPECT_EQ(Listing.find("Export"), std::string::npos) << Listing;
}

TEST_F(ImageFormat, CarriesDir64BaseRelocations) {
  const uint32_t Rva = DirectoryRva(BASE_RELOCATION_DIRECTORY);
  const uint32_t Size = DirectorySize(BASE_RELOCATION_DIRECTORY);
  ASSERT_NE(Rva, 0u);
  ASSERT_GE(Size, 10u);
  size_t At = FileOffset(Rva);
  ASSERT_NE(At, 0u);
  const size_t End = At + Size;
  unsigned Dir64 = 0;
  while (At + 8 <= End) {
    const uint32_t BlockSize = U32(At + 4);
    ASSERT_GE(BlockSize, 8u);
    for (size_t Entry = At + 8; Entry + 2 <= At + BlockSize; Entry += 2) {
      if (U16(Entry) >> 12 == RELOCATION_DIR64) Dir64++;
    }
    At += BlockSize;
  }
  // The operation table of every record alone needs six.
  EXPECT_GE(Dir64, 6u);
}

}  // namespace
