// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "include/uefi.h"
#include "sim/image/pe_image.h"
#include "tests/image/synthetic_image.h"

namespace {

using namespace synthetic;

// Records a failed load with EXPECT and still returns the null pointer, because a fatal ASSERT may
// only stand in a function returning void. Callers therefore follow up with their own ASSERT_NE
// before they touch the image.
std::unique_ptr<PeImage> LoadOrFail(const std::vector<uint8_t> &File) {
  std::string Error;
  auto Image = PeImage::Load(File, Error);
  EXPECT_NE(Image, nullptr) << Error;
  return Image;
}

// The permissions column of /proc/self/maps for the mapping holding Address ("r-xp", ...).
std::string MappingPermissions(const void *Address) {
  // Each line starts with "start-end permissions" in hex without a prefix, so reading the first
  // number stops at the dash, which Dash then takes up. The end address is exclusive: an address
  // equal to End belongs to the next mapping, if there is one. An address in no line gives
  // "unmapped", which the unload test relies on.
  std::ifstream Maps("/proc/self/maps");
  std::string Line;
  const auto Wanted = reinterpret_cast<uintptr_t>(Address);
  while (std::getline(Maps, Line)) {
    std::istringstream Fields(Line);
    uintptr_t Start, End;
    char Dash;
    std::string Permissions;
    Fields >> std::hex >> Start >> Dash >> End >> Permissions;
    if (Wanted >= Start && Wanted < End) return Permissions;
  }
  return "unmapped";
}

// The loaded base must differ from the preferred one; were they equal, the relocation delta would
// be zero and the pointer would be right without any relocation. The exported Pointer at DATA must
// then lead to DATA + 8 in the mapped copy, where VALUE lies.
TEST(PeImage, RelocatesTheImageToWhereItIsMapped) {
  auto Image = LoadOrFail(Build());
  ASSERT_NE(Image, nullptr);
  EXPECT_NE(reinterpret_cast<uint64_t>(Image->Base()), Image->PreferredBase());
  const auto *Pointer = static_cast<const uint32_t *const *>(Image->FindExport("Pointer"));
  ASSERT_NE(Pointer, nullptr);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(*Pointer), Image->Base() + DATA + 8);
  EXPECT_EQ(**Pointer, VALUE);
}

// "Point" is a prefix of the real export "Pointer", so the lookup has to compare whole names; a
// name that is not found gives null.
TEST(PeImage, FindsExportsByName) {
  auto Image = LoadOrFail(Build());
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->FindExport("Entry"), Image->Base() + TEXT);
  EXPECT_EQ(Image->FindExport("Pointer"), Image->Base() + DATA);
  EXPECT_EQ(Image->FindExport("Point"), nullptr);
  EXPECT_EQ(Image->FindExport("Missing"), nullptr);
}

TEST(PeImage, MapsEachSectionWithItsProtection) {
  auto Image = LoadOrFail(Build());
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(MappingPermissions(Image->Base()), "r--p");
  EXPECT_EQ(MappingPermissions(Image->Base() + TEXT), "r-xp");
  EXPECT_EQ(MappingPermissions(Image->Base() + DATA), "rw-p");
  EXPECT_EQ(MappingPermissions(Image->Base() + RDATA), "r--p");
  EXPECT_TRUE(Image->IsExecutable(reinterpret_cast<uintptr_t>(Image->Base() + TEXT + 3)));
  EXPECT_FALSE(Image->IsExecutable(reinterpret_cast<uintptr_t>(Image->Base() + DATA)));
}

TEST(PeImage, EntryPointIsCalledWithTheUefiCallingConvention) {
  auto Image = LoadOrFail(Build());
  ASSERT_NE(Image, nullptr);
  typedef UINTN(EFIAPI * ENTRY)(EFI_HANDLE, EFI_SYSTEM_TABLE *);
  EFI_SYSTEM_TABLE Table{};
  // Only the address of Handle is passed on, so its value never matters.
  int Handle;
  // The synthetic entry returns its second argument, which the UEFI convention passes in RDX.
  EXPECT_EQ(reinterpret_cast<ENTRY>(Image->EntryPoint())(&Handle, &Table),
            reinterpret_cast<UINTN>(&Table));
}

TEST(PeImage, UnloadingUnmapsTheImage) {
  auto Image = LoadOrFail(Build());
  ASSERT_NE(Image, nullptr);
  // The address is taken while the image still exists; afterwards it is only compared with the
  // ranges in the maps file, never read through.
  const void *Text = Image->Base() + TEXT;
  Image.reset();
  EXPECT_EQ(MappingPermissions(Text), "unmapped");
}

// One way to break the valid file from Build(): Corrupt edits the bytes in place. Name becomes
// part of the test's name, so it must be unique and hold only letters, digits or underscores.
struct MALFORMED_CASE {
  const char *Name;
  std::function<void(std::vector<uint8_t> &)> Corrupt;
  const char *Message;  // part of the refusal message
};

// Index counts from 0 while the loader's messages count sections from 1, so Index 1 is "section 2
// (.data)". Value is written as four bytes, which suits only the 32-bit fields of a section
// header.
void PutSectionField(std::vector<uint8_t> &File, unsigned Index, size_t Field, uint32_t Value) {
  Put(File, SectionHeaderAt(Index) + Field, Value);
}

// The edits do not renew the file's checksum, so for the structural cases the message must name
// the specific fault although the checksum no longer fits either. Only the last cases expect a
// checksum message. Offsets and sizes are chosen close to the limits where possible: raw data at
// 0x4F00 with 0x200 bytes ends at 0x5100, just past the 0x5000-byte file.
const MALFORMED_CASE MALFORMED_CASES[] = {
    {"TruncatedDosHeader", [](auto &F) { F.resize(40); }, "truncated DOS header"},
    {"NoDosSignature", [](auto &F) { F[0] = 'X'; }, "no DOS signature"},
    {"PeHeaderBeyondTheFile",
     [](auto &F) { Put<uint32_t>(F, offsetof(pe::DosHeader, e_lfanew), 0x4FF0); },
     "truncated PE header"},
    {"TruncatedInsideTheOptionalHeader", [](auto &F) { F.resize(OPTIONAL_OFFSET + 100); },
     "truncated optional header"},
    {"NoPeSignature", [](auto &F) { F[PE_OFFSET + 1] = 'X'; }, "no PE signature"},
    {"MachineNotAmd64", [](auto &F) { Put<uint16_t>(F, COFF_OFFSET, 0x14C); },
     "machine 0x14C is not AMD64"},
    {"RelocationsStripped",
     [](auto &F) {
       // Bit 0 of the characteristics is the flag for stripped relocations, and 0x2023 has it set.
       Put<uint16_t>(F, COFF_OFFSET + offsetof(pe::FileHeader, Characteristics), 0x2023);
     },
     "relocations stripped"},
    {"Pe32NotPe32Plus", [](auto &F) { Put<uint16_t>(F, OPTIONAL_OFFSET, 0x10B); },
     "magic 0x10B is not PE32+"},
    {"OptionalHeaderTooSmall",
     [](auto &F) {
       // The fixed part of a PE32+ optional header takes 112 bytes before its data directories, so
       // 96 cannot hold it.
       Put<uint16_t>(F, COFF_OFFSET + offsetof(pe::FileHeader, SizeOfOptionalHeader), 96);
     },
     "too small for PE32+"},
    {"TooManyDataDirectories",
     [](auto &F) {
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, NumberOfRvaAndSizes), 17);
     },
     "17 data directories do not fit"},
    {"ApplicationSubsystem",
     [](auto &F) {
       Put<uint16_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, Subsystem), 10);
     },
     "subsystem 10 is not an EFI boot service driver"},
    {"SectionAlignmentBelowAPage",
     [](auto &F) {
       // Page protection cannot be finer than a page, so sections only 0x200 bytes apart could not
       // each have their own.
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, SectionAlignment), 0x200);
     },
     "section alignment 0x200"},
    {"HugeImageSize",
     [](auto &F) {
       // The size is a multiple of the page size, so it is its magnitude that must be refused, not
       // its alignment.
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, SizeOfImage), 0xFFFFF000);
     },
     "image size 0xFFFFF000 is out of range"},
    {"HeadersLargerThanTheFile",
     [](auto &F) {
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, SizeOfHeaders), 0x8000);
     },
     "headers size 0x8000 exceeds"},
    {"SectionTableBeyondTheHeaders",
     [](auto &F) {
       Put<uint16_t>(F, COFF_OFFSET + offsetof(pe::FileHeader, NumberOfSections), 40);
     },
     "section table of 40 sections"},
    {"SectionRawDataBeyondTheFile",
     [](auto &F) { PutSectionField(F, 1, offsetof(pe::SectionHeader, PointerToRawData), 0x4F00); },
     "section 2 (.data) raw data (offset 0x4F00, 0x200 bytes) lies outside the 20480-byte file"},
    {"SectionRawSizeOverflows",
     [](auto &F) {
       // Added in 32 bits to a raw offset of 0x100 or more, this size wraps round to a small
       // number that would seem to fit the file. The virtual size is 0x200, so the raw size alone
       // is at fault.
       PutSectionField(F, 1, offsetof(pe::SectionHeader, SizeOfRawData), 0xFFFFFF00);
       PutSectionField(F, 1, offsetof(pe::SectionHeader, VirtualSize), 0x200);
     },
     "section 2 (.data) raw data"},
    {"SectionBeyondTheImage",
     [](auto &F) { PutSectionField(F, 3, offsetof(pe::SectionHeader, VirtualSize), 0x1001); },
     "section 4 (.reloc) (RVA 0x4000, 0x1001 bytes) lies outside the 0x5000-byte image"},
    {"SectionVirtualSizeOverflows",
     [](auto &F) { PutSectionField(F, 3, offsetof(pe::SectionHeader, VirtualSize), 0xFFFFF000); },
     "lies outside the 0x5000-byte image"},
    {"OverlappingSections",
     [](auto &F) { PutSectionField(F, 2, offsetof(pe::SectionHeader, VirtualAddress), DATA); },
     "section 3 (.rdata) at RVA 0x2000 overlaps section 2 (.data)"},
    {"MisalignedSection",
     [](auto &F) {
       PutSectionField(F, 2, offsetof(pe::SectionHeader, VirtualAddress), RDATA + 0x10);
     },
     "not aligned"},
    {"EntryPointInData",
     [](auto &F) {
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, AddressOfEntryPoint),
                     DATA);
     },
     "entry point RVA 0x2000 is not inside an executable section"},
    {"ImportDirectory",
     [](auto &F) {
       // Directory entries are 8 bytes each, hence 8 times the index. The range given lies inside
       // the image, so its bounds are no ground for the refusal.
       Put(F,
           OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, Directories) + 8 * pe::DIRECTORY_IMPORT,
           pe::DataDirectory{RDATA + 0x100, 40});
     },
     "import directory"},
    {"RelocationDirectoryBeyondTheImage",
     [](auto &F) {
       // 0x4000 + 0x2000 ends at 0x6000, past the 0x5000-byte image, though the start lies inside
       // it.
       Put(F,
           OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, Directories) +
               8 * pe::DIRECTORY_BASE_RELOCATION,
           pe::DataDirectory{RELOC, 0x2000});
     },
     "base relocation directory (RVA 0x4000, 0x2000 bytes) lies outside"},
    {"RelocationOfUnsupportedType",
     [](auto &F) { Put<uint16_t>(F, RELOCATION_ENTRIES, 3 << 12 | 0x10); },
     "relocation type 3 at RVA 0x2010 is not supported"},
    {"RelocationTargetBeyondTheImage",
     [](auto &F) {
       Put(F, RELOC, pe::BaseRelocationBlock{0x4000, 12});
       // An entry holds the type in its upper four bits and the offset within the page below:
       // 0xAFFC is type 10 (DIR64) at 0xFFC. The target starts inside the image at 0x4FFC, but its
       // eight bytes end at 0x5004.
       Put<uint16_t>(F, RELOCATION_ENTRIES, 0xAFFC);
     },
     "DIR64 relocation at RVA 0x4FFC lies outside the 0x5000-byte image"},
    {"RelocationTargetPageFarAway",
     [](auto &F) {
       Put(F, RELOC, pe::BaseRelocationBlock{0xFFFFF000, 12});
     },
     "DIR64 relocation at RVA 0xFFFFF000 lies outside"},
    {"RelocationBlockSizeBeyondTheDirectory",
     [](auto &F) {
       Put(F, RELOC, pe::BaseRelocationBlock{DATA, 0x100});
     },
     "relocation block at RVA 0x4000 has a bad size 0x100"},
    {"RelocationBlockSizeZero",
     [](auto &F) {
       // A walk that advances by the block size would never get past a block of size 0.
       Put(F, RELOC, pe::BaseRelocationBlock{DATA, 0});
     },
     "has a bad size 0x0"},
    {"ExportNameBeyondTheImage", [](auto &F) { Put<uint32_t>(F, EXPORT_NAMES + 4, 0x7000); },
     "export name 1 lies outside the image"},
    {"ExportTablesBeyondTheImage",
     [](auto &F) {
       // 0x40000000 names of four bytes each make 2^32 bytes, which is 0 in 32-bit arithmetic and
       // would pass a bounds check done that way.
       Put<uint32_t>(F, RDATA + offsetof(pe::ExportDirectory, NumberOfNames), 0x40000000);
     },
     "export directory tables"},
    {"ExportOrdinalBeyondTheAddresses", [](auto &F) { Put<uint16_t>(F, EXPORT_ORDINALS + 2, 2); },
     "export Pointer has ordinal index 2"},
    {"ExportAddressBeyondTheImage", [](auto &F) { Put<uint32_t>(F, EXPORT_FUNCTIONS + 4, 0x9000); },
     "export Pointer at RVA 0x9000 lies outside the image"},
    {"FileAlignmentZero",
     [](auto &F) {
       // Zero needs its own check: the usual test, x & (x - 1) == 0, accepts it as a power of two.
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, FileAlignment), 0);
     },
     "file alignment 0x0 is not a power of two"},
    {"WritableCode",
     [](auto &F) {
       PutSectionField(
           F, 0, offsetof(pe::SectionHeader, Characteristics),
           pe::SCN_CNT_CODE | pe::SCN_MEM_EXECUTE | pe::SCN_MEM_READ | pe::SCN_MEM_WRITE);
     },
     "section 1 (.text) is both writable and executable"},
    {"UnreadableSection",
     [](auto &F) { PutSectionField(F, 2, offsetof(pe::SectionHeader, Characteristics), 0x40); },
     "section 3 (.rdata) is not readable"},
    {"CodeFlaggedUninitialised",
     [](auto &F) {
       PutSectionField(F, 0, offsetof(pe::SectionHeader, Characteristics),
                       pe::SCN_CNT_UNINITIALIZED_DATA | pe::SCN_MEM_EXECUTE | pe::SCN_MEM_READ);
     },
     "section 1 (.text) is flagged as uninitialised data, so its 0x200 bytes"},
    {"ReadOnlyZeroFilledData",
     [](auto &F) {
       // With 0x200 bytes in the file, a virtual size of 0x300 leaves 0x100 bytes to be
       // zero-filled; the next edit then drops the write flag.
       PutSectionField(F, 1, offsetof(pe::SectionHeader, VirtualSize), 0x300);
       PutSectionField(F, 1, offsetof(pe::SectionHeader, Characteristics), 0x40 | pe::SCN_MEM_READ);
     },
     "section 2 (.data) is not writable, yet holds 0x100 zero-filled bytes"},
    {"EntryPointPastTheCode",
     [](auto &F) {
       // The entry at 0x280 lies within the enlarged section but past the 0x200 bytes that come
       // from the file, so no code is there.
       PutSectionField(F, 0, offsetof(pe::SectionHeader, VirtualSize), 0x300);
       Put<uint32_t>(F, OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, AddressOfEntryPoint),
                     TEXT + 0x280);
     },
     "entry point RVA 0x1280 lies in the zero-filled part of section 1 (.text)"},
    {"RelocationInCode",
     [](auto &F) {
       // Only the block's page changes; its first entry keeps offset 0 and so now points at RVA
       // 0x1000, the start of the code.
       Put(F, RELOC, pe::BaseRelocationBlock{TEXT, 12});
     },
     "DIR64 relocation at RVA 0x1000 would rewrite the code of section 1 (.text)"},
    {"RelocationInTheHeaders",
     [](auto &F) {
       Put(F, RELOC, pe::BaseRelocationBlock{0, 12});
       Put<uint16_t>(F, RELOCATION_ENTRIES, 0xA040);
     },
     "DIR64 relocation at RVA 0x40 lies in the headers"},
    {"NoChecksum", [](auto &F) { Put<uint32_t>(F, CHECKSUM_FIELD, 0); },
     "the image carries no checksum (CheckSum is 0)"},
    {"ChecksumFieldChanged", [](auto &F) { F[CHECKSUM_FIELD + 2] ^= 0x40; }, "checksum mismatch"},
    {"CodeByteChanged", [](auto &F) { F[TEXT + 1] ^= 0x01; }, "checksum mismatch"},
    {"TimeDateStampChanged",
     [](auto &F) { F[COFF_OFFSET + offsetof(pe::FileHeader, TimeDateStamp)] ^= 0x80; },
     "checksum mismatch"},
    {"ZeroBytesAppended", [](auto &F) { F.insert(F.end(), 2, 0); }, "checksum mismatch"},
};

class MalformedImage : public testing::TestWithParam<MALFORMED_CASE> {};

// Each case builds its own file, so one corruption cannot carry over into another. The load must
// both return null and explain itself in Error.
TEST_P(MalformedImage, IsRefusedWithAMessageNamingTheFault) {
  auto File = Build();
  GetParam().Corrupt(File);
  std::string Error;
  EXPECT_EQ(PeImage::Load(File, Error), nullptr);
  EXPECT_NE(Error.find(GetParam().Message), std::string::npos) << Error;
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedImage, testing::ValuesIn(MALFORMED_CASES),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(PeImage, RelocationsAreAppliedOnlyWhenEveryBlockIsSound) {
  // A second block with a bad type follows the good one; nothing may stay mapped or half-done.
  auto File = Build();
  // The directory grows to 24 bytes to take in two blocks of 12, each an 8-byte header and two
  // 2-byte entries. Without this the second block would lie outside the directory.
  Put(File,
      OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, Directories) +
          8 * pe::DIRECTORY_BASE_RELOCATION,
      pe::DataDirectory{RELOC, 24});
  Put(File, RELOC + 12, pe::BaseRelocationBlock{DATA, 12});
  // The first entry of the second block lies at 12 + 8 = 20; 1 << 12 gives it type 1 at offset 0.
  Put<uint16_t>(File, RELOC + 20, 1 << 12);
  std::string Error;
  EXPECT_EQ(PeImage::Load(File, Error), nullptr);
  EXPECT_NE(Error.find("relocation type 1"), std::string::npos) << Error;
}

// A file that cannot be opened gives a null image and a message holding its path, like a malformed
// one and without an exception.
TEST(PeImage, MissingFileIsRefused) {
  std::string Error;
  EXPECT_EQ(PeImage::LoadFile("/nonexistent/I2cDxe.efi", Error), nullptr);
  EXPECT_NE(Error.find("cannot open /nonexistent/I2cDxe.efi"), std::string::npos) << Error;
}

}  // namespace
