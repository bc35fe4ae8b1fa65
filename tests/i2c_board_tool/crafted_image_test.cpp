// SPDX-License-Identifier: MIT
// Crafted driver images, each made from the built image with its PE checksum recomputed, so only
// the change itself can be refused: i2c-board --image refuses each one whose form it cannot run
// with a message and exit status 1, and one whose code faults ends with the runner's message and
// exit status 1, never with a signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sim/image/pe_checksum.h"
#include "sim/image/pe_format.h"
#include "tests/common/program_run.h"

namespace {

// The built image's headers, found by their offsets in the file.
struct CRAFTED {
  std::vector<uint8_t> File;
  uint64_t Optional = 0;  // file offset of the optional header
  uint64_t Sections = 0;  // file offset of the section table
  unsigned SectionCount = 0;

  template <typename T>
  T Get(uint64_t Offset) const {
    T Value;
    std::memcpy(&Value, File.data() + Offset, sizeof Value);
    return Value;
  }
  template <typename T>
  void Set(uint64_t Offset, T Value) {
    std::memcpy(File.data() + Offset, &Value, sizeof Value);
  }
  uint64_t OptionalField(size_t Field) const { return Optional + Field; }
  // File offset of the header of the section named Name.
  uint64_t Section(const char *Name) const {
    for (unsigned Index = 0; Index < SectionCount; Index++) {
      const uint64_t At = Sections + Index * sizeof(pe::SectionHeader);
      if (std::strncmp(reinterpret_cast<const char *>(File.data() + At), Name, 8) == 0) return At;
    }
    ADD_FAILURE() << "the built image has no section " << Name;
    return Sections;
  }
  void SetFlags(const char *Name, uint32_t Set, uint32_t Clear) {
    const uint64_t Field = Section(Name) + offsetof(pe::SectionHeader, Characteristics);
    this->Set<uint32_t>(Field, (Get<uint32_t>(Field) | Set) & ~Clear);
  }
  uint32_t Entry() const {
    return Get<uint32_t>(OptionalField(offsetof(pe::OptionalHeader64, AddressOfEntryPoint)));
  }
  // File offset of the byte at Rva, in the contents of the section holding it.
  uint64_t FileOffsetOf(uint32_t Rva) const {
    for (unsigned Index = 0; Index < SectionCount; Index++) {
      const auto Header = Get<pe::SectionHeader>(Sections + Index * sizeof(pe::SectionHeader));
      if (Rva >= Header.VirtualAddress && Rva < Header.VirtualAddress + Header.SizeOfRawData)
        return Header.PointerToRawData + (Rva - Header.VirtualAddress);
    }
    ADD_FAILURE() << "RVA " << Rva << " is in no section's contents";
    return 0;
  }
  // One more relocation block, for the page of Rva, with a DIR64 entry for Rva.
  void AddRelocation(uint32_t Rva) {
    const uint64_t Directory = OptionalField(offsetof(pe::OptionalHeader64, Directories) +
                                             8 * pe::DIRECTORY_BASE_RELOCATION);
    auto Relocations = Get<pe::DataDirectory>(Directory);
    const uint64_t Reloc = Section(".reloc");
    auto Header = Get<pe::SectionHeader>(Reloc);
    ASSERT_LE(Relocations.Size + 12, Header.SizeOfRawData) << "no room for another block";
    const uint64_t Block = FileOffsetOf(Relocations.VirtualAddress) + Relocations.Size;
    Set(Block, pe::BaseRelocationBlock{Rva & ~0xFFFu, 12});
    Set<uint16_t>(Block + 8, uint16_t(pe::REL_BASED_DIR64 << 12 | (Rva & 0xFFF)));
    Set<uint16_t>(Block + 10, 0);
    Relocations.Size += 12;
    Set(Directory, Relocations);
    Header.VirtualSize = std::max(Header.VirtualSize, Relocations.Size);
    Set(Reloc, Header);
  }
  void Seal() {
    const uint64_t Field = OptionalField(offsetof(pe::OptionalHeader64, CheckSum));
    Set<uint32_t>(Field, pe::ImageChecksum(File.data(), File.size(), Field));
  }
};

CRAFTED BuiltImage() {
  CRAFTED Image;
  std::ifstream In(I2CDXE_IMAGE_FILE, std::ios::binary);
  Image.File.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  if (Image.File.size() < 0x400) return Image;
  const auto PeOffset = Image.Get<uint32_t>(offsetof(pe::DosHeader, e_lfanew));
  const auto Coff = Image.Get<pe::FileHeader>(PeOffset + 4);
  Image.Optional = PeOffset + 4 + sizeof(pe::FileHeader);
  Image.Sections = Image.Optional + Coff.SizeOfOptionalHeader;
  Image.SectionCount = Coff.NumberOfSections;
  return Image;
}

struct CRAFTED_CASE {
  const char *Name;
  std::function<void(CRAFTED &)> Change;
  const char *Message;  // part of what standard error says
};

constexpr uint32_t UNINITIALISED = pe::SCN_CNT_UNINITIALIZED_DATA;
constexpr uint32_t READ = pe::SCN_MEM_READ, WRITE = pe::SCN_MEM_WRITE,
                   EXECUTE = pe::SCN_MEM_EXECUTE;

const CRAFTED_CASE CRAFTED_CASES[] = {
    {"RelocationInCode", [](CRAFTED &I) { I.AddRelocation(I.Entry()); },
     "would rewrite the code of section 1 (.text)"},
    {"RelocationInTheHeaders", [](CRAFTED &I) { I.AddRelocation(0x40); },
     "DIR64 relocation at RVA 0x40 lies in the headers"},
    {"CodeFlaggedUninitialised", [](CRAFTED &I) { I.SetFlags(".text", UNINITIALISED, 0); },
     "section 1 (.text) is flagged as uninitialised data, so its"},
    {"ReadOnlyData", [](CRAFTED &I) { I.SetFlags(".data", 0, WRITE); },
     "(.data) is not writable, yet holds 0x"},
    {"NoAccessReadOnlyData", [](CRAFTED &I) { I.SetFlags(".rdata", 0, READ | WRITE | EXECUTE); },
     "(.rdata) is not readable"},
    {"WritableCode", [](CRAFTED &I) { I.SetFlags(".text", WRITE, 0); },
     "section 1 (.text) is both writable and executable"},
    {"ExecutableData", [](CRAFTED &I) { I.SetFlags(".data", EXECUTE, 0); },
     "(.data) is both writable and executable"},
    {"FileAlignmentZero",
     [](CRAFTED &I) {
       I.Set<uint32_t>(I.OptionalField(offsetof(pe::OptionalHeader64, FileAlignment)), 0);
     },
     "file alignment 0x0 is not a power of two"},
    {"SectionAlignmentZero",
     [](CRAFTED &I) {
       I.Set<uint32_t>(I.OptionalField(offsetof(pe::OptionalHeader64, SectionAlignment)), 0);
     },
     "section alignment 0x0 is not a multiple"},
    {"EntryPointPastTheCode",
     [](CRAFTED &I) {
       const uint64_t Text = I.Section(".text");
       auto Header = I.Get<pe::SectionHeader>(Text);
       // The file's last 0x200 bytes of code become the zero-filled part, so no code size
       // leaves the section without one before the next section starts.
       Header.VirtualSize = Header.SizeOfRawData;
       Header.SizeOfRawData -= 0x200;
       I.Set(Text, Header);
       I.Set<uint32_t>(I.OptionalField(offsetof(pe::OptionalHeader64, AddressOfEntryPoint)),
                       Header.VirtualAddress + Header.SizeOfRawData + 0x10);
     },
     "lies in the zero-filled part of section 1 (.text)"},
    {"EntryPointInData",
     [](CRAFTED &I) {
       I.Set<uint32_t>(
           I.OptionalField(offsetof(pe::OptionalHeader64, AddressOfEntryPoint)),
           I.Get<uint32_t>(I.Section(".data") + offsetof(pe::SectionHeader, VirtualAddress)));
     },
     "is not inside an executable section"},
    // Code that faults once it runs: the runner's message, then exit status 1.
    {"IllegalInstructionAtTheEntry",
     [](CRAFTED &I) {
       I.Set<uint16_t>(I.FileOffsetOf(I.Entry()), 0x0B0F);  // ud2
     },
     "image runner: illegal instruction at image RVA "},
    {"LoadFromNowhereAtTheEntry",
     [](CRAFTED &I) {
       const uint8_t Load[] = {0x8B, 0x04, 0x25, 0x08, 0x00, 0x00, 0x00};  // mov 0x8,%eax
       std::memcpy(I.File.data() + I.FileOffsetOf(I.Entry()), Load, sizeof Load);
     },
     "image runner: unexpected memory fault at image RVA "},
};

class CraftedImage : public testing::TestWithParam<CRAFTED_CASE> {
 protected:
  void SetUp() override {
    if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
  }
  void TearDown() override { std::remove(Copy.c_str()); }
  // Named after this process: other builds of the tree may run the same test at the same time.
  const std::string Copy =
      testing::TempDir() + "crafted-I2cDxe-" + std::to_string(getpid()) + ".efi";
};

TEST_P(CraftedImage, EndsWithAMessageAndExitStatusOne) {
  CRAFTED Image = BuiltImage();
  ASSERT_GE(Image.File.size(), 0x400u);
  GetParam().Change(Image);
  Image.Seal();
  std::ofstream(Copy, std::ios::binary)
      .write(reinterpret_cast<const char *>(Image.File.data()), std::streamsize(Image.File.size()));
  const PROGRAM_RUN Run = RunProgram("tools/i2c-board", "--image " + Copy + " info");
  EXPECT_EQ(Run.ExitCode, 1) << Run.Err;
  EXPECT_NE(Run.Err.find(GetParam().Message), std::string::npos) << Run.Err;
  EXPECT_EQ(Run.Err.find('\n'), Run.Err.size() - 1) << "one line: " << Run.Err;
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedImage, testing::ValuesIn(CRAFTED_CASES),
                         [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
