// SPDX-License-Identifier: MIT
#include "sim/image/pe_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "sim/image/pe_checksum.h"
#include "sim/image/pe_format.h"
#include "sim/support/whole_file.h"

namespace {

// Checks a PE32+ driver image and maps it into this process, ready to run at whatever address mmap
// picks. Load goes from the admission callback through the header and section checks to a writable
// mapping, where it copies the contents, applies relocations and reads the exports; after the
// checksum it sets the final page protections. The order matters: later steps index the file and
// the mapping on the strength of bounds that ReadLayout has established. A refusal leaves its
// reason in Error and returns null, and the destructor releases the mapping. Once loaded,
// FindExport and IsExecutable answer from the recorded exports and regions.
constexpr uint64_t PAGE_SIZE_BYTES = 4096;
// Far above any driver image; keeps a corrupted size from reserving absurd amounts of memory.
constexpr uint64_t IMAGE_SIZE_LIMIT = 256ull << 20;

std::string Hex(uint64_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%llX", (unsigned long long)Value);
  return Text;
}

// Divides rather than masks, so the alignment need not be a power of two, but it must not be zero.
// 0x1234 rounded to 0x1000 gives 0x2000; an exact multiple stays as it is.
uint64_t RoundUp(uint64_t Value, uint64_t Alignment) {
  return (Value + Alignment - 1) / Alignment * Alignment;
}

template <typename T>
T ReadAt(const uint8_t *Bytes, uint64_t Offset) {
  T Value;
  // Copied rather than dereferenced, because a file or image offset need not be aligned for T.
  // There is no bounds check here: the caller must have shown that sizeof(T) bytes exist at
  // Offset.
  std::memcpy(&Value, Bytes + Offset, sizeof Value);
  return Value;
}

std::string SectionName(const pe::SectionHeader &Section) {
  // A name that fills all eight bytes has no terminating NUL, so the length is bounded by the
  // field.
  return std::string(Section.Name, strnlen(Section.Name, sizeof Section.Name));
}

int ProtectionOf(uint32_t Characteristics) {
  int Protection = PROT_NONE;
  if (Characteristics & pe::SCN_MEM_READ) Protection |= PROT_READ;
  if (Characteristics & pe::SCN_MEM_WRITE) Protection |= PROT_WRITE;
  if (Characteristics & pe::SCN_MEM_EXECUTE) Protection |= PROT_EXEC;
  return Protection;
}

// The headers and section table of a file, every field checked against the file and the image.
struct Layout {
  pe::FileHeader File{};
  pe::OptionalHeader64 Optional{};
  std::vector<pe::SectionHeader> Sections;
};

// Each check makes the next read possible, so their order is part of the logic: a structure is
// read only after its bytes are known to lie in the file. Sizes and offsets are held in 64 bits,
// so sums of the header's 32-bit fields cannot wrap past a comparison.
std::optional<Layout> ReadLayout(const std::vector<uint8_t> &File, std::string &Error) {
  const uint64_t FileSize = File.size();
  const uint8_t *Bytes = File.data();
  if (FileSize < sizeof(pe::DosHeader)) {
    Error = "truncated DOS header: the file has " + std::to_string(FileSize) +
            " bytes, the header needs 64";
    return std::nullopt;
  }
  const auto Dos = ReadAt<pe::DosHeader>(Bytes, 0);
  if (Dos.e_magic != pe::DOS_SIGNATURE) {
    Error = "no DOS signature \"MZ\" at the start of the file";
    return std::nullopt;
  }
  // Widened before anything is added. An offset of 0xFFFFFFFE plus the 24 bytes of signature and
  // COFF header is then 0x100000016 and fails the size check, where a 32-bit sum could wrap to a
  // small number.
  const uint64_t PeOffset = Dos.e_lfanew;
  if (PeOffset + 4 + sizeof(pe::FileHeader) > FileSize) {
    Error = "truncated PE header: the PE signature at offset " + Hex(PeOffset) +
            " and the COFF header do not fit in the " + std::to_string(FileSize) + "-byte file";
    return std::nullopt;
  }
  if (ReadAt<uint32_t>(Bytes, PeOffset) != pe::PE_SIGNATURE) {
    Error = "no PE signature at offset " + Hex(PeOffset);
    return std::nullopt;
  }
  Layout Result;
  Result.File = ReadAt<pe::FileHeader>(Bytes, PeOffset + 4);
  const pe::FileHeader &Coff = Result.File;
  if (Coff.Machine != pe::MACHINE_AMD64) {
    Error = "machine " + Hex(Coff.Machine) + " is not AMD64 (0x8664)";
    return std::nullopt;
  }
  if (!(Coff.Characteristics & pe::FILE_EXECUTABLE_IMAGE)) {
    Error = "the file is not marked as an executable image";
    return std::nullopt;
  }
  if (Coff.Characteristics & pe::FILE_RELOCS_STRIPPED) {
    Error = "the image has its relocations stripped and cannot be loaded at another address";
    return std::nullopt;
  }
  const uint64_t OptionalOffset = PeOffset + 4 + sizeof(pe::FileHeader);
  // The part of the optional header before its directories, 112 bytes, is the least a file must
  // have; the directories after it may be fewer than 16.
  const uint64_t FixedOptionalSize = offsetof(pe::OptionalHeader64, Directories);
  if (Coff.SizeOfOptionalHeader < FixedOptionalSize) {
    Error = "optional header of " + std::to_string(Coff.SizeOfOptionalHeader) +
            " bytes is too small for PE32+ (at least 112)";
    return std::nullopt;
  }
  if (OptionalOffset + Coff.SizeOfOptionalHeader > FileSize) {
    Error = "truncated optional header: " + std::to_string(Coff.SizeOfOptionalHeader) +
            " bytes at offset " + Hex(OptionalOffset) + " do not fit in the " +
            std::to_string(FileSize) + "-byte file";
    return std::nullopt;
  }
  // Copies at most the 240 bytes the structure holds. A shorter header leaves the remaining
  // directories zero from the initialiser, and the excess of a longer one is ignored here, though
  // it still counts when the section table is located.
  std::memcpy(&Result.Optional, Bytes + OptionalOffset,
              std::min<uint64_t>(Coff.SizeOfOptionalHeader, sizeof(pe::OptionalHeader64)));
  pe::OptionalHeader64 &Optional = Result.Optional;
  if (Optional.Magic != pe::OPTIONAL_MAGIC_PE32_PLUS) {
    Error = "optional header magic " + Hex(Optional.Magic) + " is not PE32+ (0x20B)";
    return std::nullopt;
  }
  if (Optional.Subsystem != pe::SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER) {
    Error = "subsystem " + std::to_string(Optional.Subsystem) +
            " is not an EFI boot service driver (11)";
    return std::nullopt;
  }
  const uint64_t DirectoryCount = Optional.NumberOfRvaAndSizes;
  // Each directory takes 8 bytes, so all 16 need a header of 112 + 128 = 240 bytes.
  if (FixedOptionalSize + DirectoryCount * sizeof(pe::DataDirectory) > Coff.SizeOfOptionalHeader) {
    Error = std::to_string(DirectoryCount) + " data directories do not fit in the " +
            std::to_string(Coff.SizeOfOptionalHeader) + "-byte optional header";
    return std::nullopt;
  }
  // The copy may have brought in header bytes that lie past the declared directories. Clearing
  // those entries lets later code read any of the 16 and find an absent one as zero: a count of 6
  // clears entries 6 to 15, and a count of 16 or more clears none.
  for (uint64_t Index = std::min<uint64_t>(DirectoryCount, pe::DIRECTORY_COUNT);
       Index < pe::DIRECTORY_COUNT; Index++)
    Optional.Directories[Index] = {};

  const uint64_t Alignment = Optional.SectionAlignment;
  // Protections are set page by page, so sections must start on page boundaries for each to have
  // its own.
  if (Alignment == 0 || Alignment % PAGE_SIZE_BYTES != 0) {
    Error = "section alignment " + Hex(Alignment) + " is not a multiple of the 4096-byte page";
    return std::nullopt;
  }
  // Raw data is laid out in file-alignment units; zero or a unit past a section's would be
  // nonsense.
  const uint64_t FileAlignment = Optional.FileAlignment;
  // Value & (Value - 1) is zero only for a power of two (or zero, already refused): 0x300 & 0x2FF
  // leaves 0x200, so 0x300 is refused.
  if (FileAlignment < 0x200 || FileAlignment > 0x10000 || (FileAlignment & (FileAlignment - 1)) ||
      FileAlignment > Alignment) {
    Error = "file alignment " + Hex(FileAlignment) +
            " is not a power of two from 0x200 to 0x10000 within the section alignment " +
            Hex(Alignment);
    return std::nullopt;
  }
  const uint64_t ImageSize = Optional.SizeOfImage;
  if (ImageSize == 0 || ImageSize > IMAGE_SIZE_LIMIT) {
    Error = "image size " + Hex(ImageSize) + " is out of range (1 byte to 256 MiB)";
    return std::nullopt;
  }
  const uint64_t HeadersSize = Optional.SizeOfHeaders;
  // Load copies this many bytes from the file into the mapping, so the size must fit both.
  if (HeadersSize > FileSize || HeadersSize > ImageSize) {
    Error = "headers size " + Hex(HeadersSize) + " exceeds the " + std::to_string(FileSize) +
            "-byte file or the " + Hex(ImageSize) + "-byte image";
    return std::nullopt;
  }
  const uint64_t SectionTable = OptionalOffset + Coff.SizeOfOptionalHeader;
  const uint64_t SectionTableEnd =
      SectionTable + uint64_t(Coff.NumberOfSections) * sizeof(pe::SectionHeader);
  if (Coff.NumberOfSections == 0) {
    Error = "the image has no sections";
    return std::nullopt;
  }
  // The headers are already known to lie in the file, so a table inside them can be read below
  // without further bounds checks.
  if (SectionTableEnd > HeadersSize) {
    Error = "section table of " + std::to_string(Coff.NumberOfSections) + " sections (offset " +
            Hex(SectionTable) + " to " + Hex(SectionTableEnd) + ") lies outside the " +
            Hex(HeadersSize) + "-byte headers";
    return std::nullopt;
  }

  // Sections must come in ascending order with no overlap, and none may start within the headers'
  // aligned extent. Rounding each end up also keeps two sections from sharing a page: one at
  // 0x1000 with 0x1234 bytes ends at 0x2234, so the next may start at 0x3000 at the earliest,
  // given an alignment of 0x1000.
  uint64_t PreviousEnd = RoundUp(HeadersSize, Alignment);
  std::string PreviousName = "the headers";
  for (unsigned Index = 0; Index < Coff.NumberOfSections; Index++) {
    const auto Section =
        ReadAt<pe::SectionHeader>(Bytes, SectionTable + Index * sizeof(pe::SectionHeader));
    const std::string Name =
        "section " + std::to_string(Index + 1) + " (" + SectionName(Section) + ")";
    const uint64_t Start = Section.VirtualAddress;
    const uint64_t Extent = Section.VirtualSize != 0 ? Section.VirtualSize : Section.SizeOfRawData;
    if (Start % Alignment != 0) {
      Error = Name + " at RVA " + Hex(Start) + " is not aligned to the section alignment " +
              Hex(Alignment);
      return std::nullopt;
    }
    if (Start < PreviousEnd) {
      Error = Name + " at RVA " + Hex(Start) + " overlaps " + PreviousName;
      return std::nullopt;
    }
    if (Start + Extent > ImageSize) {
      Error = Name + " (RVA " + Hex(Start) + ", " + Hex(Extent) + " bytes) lies outside the " +
              Hex(ImageSize) + "-byte image";
      return std::nullopt;
    }
    // Uninitialised data is exempt because Load copies nothing from the file for it.
    if (!(Section.Characteristics & pe::SCN_CNT_UNINITIALIZED_DATA) && Section.SizeOfRawData != 0 &&
        uint64_t(Section.PointerToRawData) + Section.SizeOfRawData > FileSize) {
      Error = Name + " raw data (offset " + Hex(Section.PointerToRawData) + ", " +
              Hex(Section.SizeOfRawData) + " bytes) lies outside the " + std::to_string(FileSize) +
              "-byte file";
      return std::nullopt;
    }
    PreviousEnd = RoundUp(Start + Extent, Alignment);
    PreviousName = Name;
    Result.Sections.push_back(Section);
  }

  static constexpr struct {
    unsigned Index;
    const char *Name;
  } CheckedDirectories[] = {{pe::DIRECTORY_EXPORT, "export"},
                            {pe::DIRECTORY_IMPORT, "import"},
                            {pe::DIRECTORY_BASE_RELOCATION, "base relocation"}};
  for (const auto &Directory : CheckedDirectories) {
    const pe::DataDirectory &Range = Optional.Directories[Directory.Index];
    // The export and relocation directories are later read from the mapped image at these RVAs, so
    // their ranges are bounded by the image size and not by the file.
    if (uint64_t(Range.VirtualAddress) + Range.Size > ImageSize) {
      Error = std::string(Directory.Name) + " directory (RVA " + Hex(Range.VirtualAddress) + ", " +
              Hex(Range.Size) + " bytes) lies outside the " + Hex(ImageSize) + "-byte image";
      return std::nullopt;
    }
  }
  const pe::DataDirectory &Imports = Optional.Directories[pe::DIRECTORY_IMPORT];
  if (Imports.VirtualAddress != 0 || Imports.Size != 0) {
    Error = "the image has an import directory (RVA " + Hex(Imports.VirtualAddress) +
            "); a driver image must import nothing";
    return std::nullopt;
  }
  return Result;
}

// A section with no virtual size takes up its raw size instead. ReadLayout and Load work out the
// extent by the same rule, and the three must agree or the checks would cover other bytes than
// those mapped.
uint64_t ExtentOf(const pe::SectionHeader &Section) {
  return Section.VirtualSize != 0 ? Section.VirtualSize : Section.SizeOfRawData;
}

// The part of a section the file fills; the rest of its extent is zero-filled.
uint64_t ContentsOf(const pe::SectionHeader &Section) {
  if (Section.Characteristics & pe::SCN_CNT_UNINITIALIZED_DATA) return 0;
  // Raw data is padded to the file alignment and may exceed the extent: 0x200 raw bytes in a
  // 0x123-byte section count as 0x123. The other way round, 0x200 raw bytes in a 0x1000-byte
  // section leave 0xE00 zero-filled.
  return std::min<uint64_t>(Section.SizeOfRawData, ExtentOf(Section));
}

// What the sections' flags promise must be something the image can run with: every byte of the
// file that a section names is mapped, every section can be read, no page is both writable and
// executable, zero-filled data (the image's variables) can be written, and the entry point is
// code the file provides.
bool CheckSections(const Layout &Image, std::string &Error) {
  unsigned Index = 0;
  for (const auto &Section : Image.Sections) {
    const std::string Name =
        "section " + std::to_string(++Index) + " (" + SectionName(Section) + ")";
    const uint32_t Flags = Section.Characteristics;
    // An empty section occupies no memory, so its flags do not matter; Load gives it no protection
    // either.
    if (ExtentOf(Section) == 0) continue;
    if ((Flags & pe::SCN_CNT_UNINITIALIZED_DATA) && Section.SizeOfRawData != 0) {
      Error = Name + " is flagged as uninitialised data, so its " + Hex(Section.SizeOfRawData) +
              " bytes of contents in the file would be dropped";
      return false;
    }
    if (!(Flags & pe::SCN_MEM_READ)) {
      Error = Name + " is not readable (characteristics " + Hex(Flags) +
              "): the image could not read its own code or data";
      return false;
    }
    if ((Flags & pe::SCN_MEM_WRITE) && (Flags & pe::SCN_MEM_EXECUTE)) {
      Error = Name + " is both writable and executable (characteristics " + Hex(Flags) + ")";
      return false;
    }
    const uint64_t ZeroFilled = ExtentOf(Section) - ContentsOf(Section);
    // Executable sections may have a zero-filled tail without being writable; the entry point
    // check below makes sure that execution does not start in it.
    if (!(Flags & pe::SCN_MEM_EXECUTE) && ZeroFilled != 0 && !(Flags & pe::SCN_MEM_WRITE)) {
      Error = Name + " is not writable, yet holds " + Hex(ZeroFilled) +
              " zero-filled bytes: the image's variables there could never be set";
      return false;
    }
  }

  const uint64_t Entry = Image.Optional.AddressOfEntryPoint;
  Index = 0;
  for (const auto &Section : Image.Sections) {
    Index++;
    // Sections do not overlap, so at most one contains the entry point and the first match
    // decides.
    if (!(Section.Characteristics & pe::SCN_MEM_EXECUTE) || Entry < Section.VirtualAddress ||
        Entry >= Section.VirtualAddress + ExtentOf(Section))
      continue;
    if (Entry >= Section.VirtualAddress + ContentsOf(Section)) {
      Error = "entry point RVA " + Hex(Entry) + " lies in the zero-filled part of section " +
              std::to_string(Index) + " (" + SectionName(Section) + "), past its " +
              Hex(ContentsOf(Section)) + " bytes of code";
      return false;
    }
    return true;
  }
  Error = "entry point RVA " + Hex(Entry) + " is not inside an executable section";
  return false;
}

// A DIR64 relocation rewrites an address the file stores as data: it must lie in the contents
// of a section that is not code (x86-64 code reaches addresses relative to itself, so bytes of
// code rewritten by a relocation would only become other instructions).
bool RelocationTargetIsData(const std::vector<pe::SectionHeader> &Sections, uint64_t HeadersSize,
                            uint64_t Target, std::string &Error) {
  unsigned Index = 0;
  for (const auto &Section : Sections) {
    Index++;
    if (Target < Section.VirtualAddress || Target >= Section.VirtualAddress + ExtentOf(Section))
      continue;
    if (Section.Characteristics & pe::SCN_MEM_EXECUTE) {
      Error = "DIR64 relocation at RVA " + Hex(Target) + " would rewrite the code of section " +
              std::to_string(Index) + " (" + SectionName(Section) + ")";
      return false;
    }
    // All eight bytes must be contents from the file. With 0x200 bytes of contents at RVA 0x3000
    // the last target allowed is 0x31F8; a later one falls through to the error, as no other
    // section can contain it.
    if (Target + 8 <= Section.VirtualAddress + ContentsOf(Section)) return true;
  }
  Error = "DIR64 relocation at RVA " + Hex(Target) +
          (Target < HeadersSize ? std::string(" lies in the headers")
                                : std::string(" lies outside every section's contents"));
  return false;
}

// Checks every relocation block first and applies them only when all are sound.
bool ApplyRelocations(uint8_t *Image, uint64_t ImageSize, const Layout &Layout, uint64_t Delta,
                      std::string &Error) {
  const pe::DataDirectory &Directory = Layout.Optional.Directories[pe::DIRECTORY_BASE_RELOCATION];
  // The first pass only checks; the second repeats the checks and writes. The repetition is needed
  // because a target may lie in the relocation data itself, so a write can change a block that is
  // still to be read.
  for (int Pass = 0; Pass < 2; Pass++) {
    uint64_t Offset = 0;
    while (Offset < Directory.Size) {
      const uint64_t BlockRva = Directory.VirtualAddress + Offset;
      if (Directory.Size - Offset < sizeof(pe::BaseRelocationBlock)) {
        Error = "truncated relocation block at RVA " + Hex(BlockRva);
        return false;
      }
      const auto Block = ReadAt<pe::BaseRelocationBlock>(Image, BlockRva);
      // A block of at least 8 bytes guarantees that Offset advances and the loop ends. The limit
      // on the remaining size keeps the subtraction above from wrapping on the next round.
      if (Block.BlockSize < sizeof(pe::BaseRelocationBlock) || Block.BlockSize % 2 != 0 ||
          Block.BlockSize > Directory.Size - Offset) {
        Error =
            "relocation block at RVA " + Hex(BlockRva) + " has a bad size " + Hex(Block.BlockSize);
        return false;
      }
      // What follows the 8-byte header is 2-byte entries, so a block size of 12 means two of them.
      const uint64_t Count = (Block.BlockSize - sizeof(pe::BaseRelocationBlock)) / 2;
      for (uint64_t Index = 0; Index < Count; Index++) {
        const uint16_t Entry =
            ReadAt<uint16_t>(Image, BlockRva + sizeof(pe::BaseRelocationBlock) + 2 * Index);
        // The top four bits are the type and the low twelve the offset in the page: entry 0xA018
        // on page 0x3000 is a DIR64 relocation at RVA 0x3018.
        const unsigned Type = Entry >> 12;
        const uint64_t Target = uint64_t(Block.PageRva) + (Entry & 0xFFF);
        // Absolute entries only pad a block and change nothing, so their target is not checked.
        if (Type == pe::REL_BASED_ABSOLUTE) continue;
        if (Type != pe::REL_BASED_DIR64) {
          Error = "relocation type " + std::to_string(Type) + " at RVA " + Hex(Target) +
                  " is not supported (only DIR64)";
          return false;
        }
        // PageRva comes straight from the image and may be near 4 GiB; the 64-bit sum keeps such a
        // target from wrapping back into the image.
        if (Target + 8 > ImageSize) {
          Error = "DIR64 relocation at RVA " + Hex(Target) + " lies outside the " + Hex(ImageSize) +
                  "-byte image";
          return false;
        }
        if (!RelocationTargetIsData(Layout.Sections, Layout.Optional.SizeOfHeaders, Target, Error))
          return false;
        if (Pass == 1) {
          const uint64_t Value = ReadAt<uint64_t>(Image, Target) + Delta;
          std::memcpy(Image + Target, &Value, sizeof Value);
        }
      }
      Offset += Block.BlockSize;
    }
  }
  return true;
}

// A NUL-terminated name at Rva, entirely inside the image.
std::optional<std::string> NameAt(const uint8_t *Image, uint64_t ImageSize, uint64_t Rva) {
  if (Rva >= ImageSize) return std::nullopt;
  // The search stops at the end of the image. Only once a NUL is found there may the string be
  // built from the bare pointer, which reads up to that NUL.
  const void *End = std::memchr(Image + Rva, 0, ImageSize - Rva);
  if (End == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char *>(Image + Rva));
}

bool ReadExports(const uint8_t *Image, uint64_t ImageSize, const pe::DataDirectory &Directory,
                 std::map<std::string, uint32_t, std::less<>> &Exports, std::string &Error) {
  // An image without an export directory is accepted and simply has no exports.
  if (Directory.VirtualAddress == 0 && Directory.Size == 0) return true;
  if (Directory.Size < sizeof(pe::ExportDirectory)) {
    Error = "export directory of " + std::to_string(Directory.Size) + " bytes is too small";
    return false;
  }
  const auto Table = ReadAt<pe::ExportDirectory>(Image, Directory.VirtualAddress);
  // The arguments are 32-bit fields widened to 64 bits, so neither the product nor the sum can
  // overflow.
  const auto Fits = [&](uint64_t Rva, uint64_t Count, uint64_t Width) {
    return Rva + Count * Width <= ImageSize;
  };
  if (!Fits(Table.AddressOfFunctions, Table.NumberOfFunctions, 4) ||
      !Fits(Table.AddressOfNames, Table.NumberOfNames, 4) ||
      !Fits(Table.AddressOfNameOrdinals, Table.NumberOfNames, 2)) {
    Error = "export directory tables (" + std::to_string(Table.NumberOfFunctions) + " functions, " +
            std::to_string(Table.NumberOfNames) + " names) lie outside the image";
    return false;
  }
  for (uint64_t Index = 0; Index < Table.NumberOfNames; Index++) {
    const auto Name =
        NameAt(Image, ImageSize, ReadAt<uint32_t>(Image, Table.AddressOfNames + 4 * Index));
    if (!Name) {
      Error = "export name " + std::to_string(Index) + " lies outside the image";
      return false;
    }
    // Names and ordinals are parallel tables: the ordinal at a name's index is itself an index
    // into the function table, with OrdinalBase playing no part. If name 2 has ordinal 5, its RVA
    // is the four bytes at AddressOfFunctions + 20.
    const uint16_t Ordinal = ReadAt<uint16_t>(Image, Table.AddressOfNameOrdinals + 2 * Index);
    if (Ordinal >= Table.NumberOfFunctions) {
      Error = "export " + *Name + " has ordinal index " + std::to_string(Ordinal) + " beyond the " +
              std::to_string(Table.NumberOfFunctions) + " exported addresses";
      return false;
    }
    const uint32_t Rva = ReadAt<uint32_t>(Image, Table.AddressOfFunctions + 4 * uint64_t(Ordinal));
    // An RVA that points back into the export directory is not an address to call but the text
    // naming an export of another image.
    if (Rva >= Directory.VirtualAddress &&
        Rva < uint64_t(Directory.VirtualAddress) + Directory.Size) {
      Error = "export " + *Name + " is forwarded to another image";
      return false;
    }
    if (Rva == 0 || Rva >= ImageSize) {
      Error = "export " + *Name + " at RVA " + Hex(Rva) + " lies outside the image";
      return false;
    }
    // When a name occurs twice, emplace keeps the first RVA.
    Exports.emplace(*Name, Rva);
  }
  return true;
}

// The CheckSum the build wrote must match the file: a copy damaged anywhere is refused.
bool ChecksumMatches(const std::vector<uint8_t> &File, uint32_t Stored, std::string &Error) {
  if (Stored == 0) {
    Error = "the image carries no checksum (CheckSum is 0)";
    return false;
  }
  // ReadLayout has already found the optional header complete up to its directories, so the field
  // exists and the offset is not the 0 that stands for a file too short.
  const uint64_t Field = pe::ChecksumFieldOffset(File.data(), File.size());
  const uint32_t Computed = pe::ImageChecksum(File.data(), File.size(), Field);
  if (Computed != Stored) {
    Error = "checksum mismatch: the header says " + Hex(Stored) + ", the file sums to " +
            Hex(Computed) + "; the file is damaged";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PeImage> PeImage::Load(const std::vector<uint8_t> &File, std::string &Error,
                                       const IMAGE_ADMISSION &Admit) {
  // The callback gets the raw file before any of it is parsed. Without a callback, loading goes
  // straight on to the checks.
  if (Admit && !Admit(File, Error)) return nullptr;
  const auto Layout = ReadLayout(File, Error);
  if (!Layout || !CheckSections(*Layout, Error)) return nullptr;
  const pe::OptionalHeader64 &Optional = Layout->Optional;

  std::unique_ptr<PeImage> Image(new PeImage);
  Image->ImageSize = Optional.SizeOfImage;
  // The mapping covers whole pages, while ImageSize stays exact for bounds checks: an image of
  // 0x5200 bytes maps 0x6000.
  Image->MappedSize = RoundUp(Optional.SizeOfImage, PAGE_SIZE_BYTES);
  Image->LinkedBase = Optional.ImageBase;
  Image->LinkTime = Layout->File.TimeDateStamp;
  Image->EntryRva = Optional.AddressOfEntryPoint;
  // Anonymous memory starts out zeroed, so zero-filled parts of sections need no work. It is
  // writable for the copies and relocations below, and not executable.
  void *Mapping =
      mmap(nullptr, Image->MappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapping == MAP_FAILED) {
    Error = "cannot reserve " + Hex(Image->MappedSize) + " bytes for the image";
    return nullptr;
  }
  Image->Mapped = static_cast<uint8_t *>(Mapping);  // unmapped by the destructor on any refusal

  std::memcpy(Image->Mapped, File.data(), Optional.SizeOfHeaders);
  Image->Regions.push_back({0, Optional.SizeOfHeaders, PROT_READ});
  for (const auto &Section : Layout->Sections) {
    const uint32_t Extent = Section.VirtualSize != 0 ? Section.VirtualSize : Section.SizeOfRawData;
    // Copies the smaller of the two sizes: raw padding past the extent is dropped, and an extent
    // past the raw data stays zero.
    if (!(Section.Characteristics & pe::SCN_CNT_UNINITIALIZED_DATA))
      std::memcpy(Image->Mapped + Section.VirtualAddress, File.data() + Section.PointerToRawData,
                  std::min(Extent, Section.SizeOfRawData));
    Image->Regions.push_back(
        {Section.VirtualAddress, Extent, ProtectionOf(Section.Characteristics)});
  }

  // The difference is taken modulo 2^64, so it also serves when the image lands below its linked
  // base. Linked at 0x180000000 and mapped at 0x100000000, Delta is 0xFFFFFFFF80000000, and a
  // stored 0x180003010 becomes 0x100003010.
  const uint64_t Delta = uint64_t(reinterpret_cast<uintptr_t>(Image->Mapped)) - Optional.ImageBase;
  // Relocations write through the mapping, so they must be done before the protections are set.
  if (!ApplyRelocations(Image->Mapped, Image->ImageSize, *Layout, Delta, Error)) return nullptr;
  if (!ReadExports(Image->Mapped, Image->ImageSize, Optional.Directories[pe::DIRECTORY_EXPORT],
                   Image->ExportRvas, Error))
    return nullptr;
  // After the structural checks, which name a fault more precisely, and before any page of the
  // image becomes executable.
  if (!ChecksumMatches(File, Optional.CheckSum, Error)) return nullptr;

  // Closing the whole mapping first leaves the gaps between sections inaccessible; the loop then
  // opens only the recorded regions.
  if (mprotect(Image->Mapped, Image->MappedSize, PROT_NONE) != 0) {
    Error = "cannot protect the image";
    return nullptr;
  }
  for (const Region &Part : Image->Regions) {
    if (Part.Size == 0) continue;
    // Rva is page-aligned by the layout checks, and rounding the size up cannot reach the next
    // region, because sections start at multiples of an alignment that is itself whole pages.
    if (mprotect(Image->Mapped + Part.Rva, RoundUp(Part.Size, PAGE_SIZE_BYTES), Part.Protection) !=
        0) {
      Error = "cannot set the protection of the region at RVA " + Hex(Part.Rva);
      return nullptr;
    }
  }
  return Image;
}

std::unique_ptr<PeImage> PeImage::LoadFile(const std::string &Path, std::string &Error,
                                           const IMAGE_ADMISSION &Admit) {
  // A huge file is refused before it is read, a device or FIFO before anything waits on it.
  const WHOLE_FILE File = ReadWholeFile(Path, IMAGE_SIZE_LIMIT);
  // This fault gets its own message so that it can state the limit; other faults use the reader's
  // message.
  if (File.Fault == FILE_FAULT::TooLarge) {
    Error = "cannot read " + Path + ": it is larger than " +
            std::to_string(IMAGE_SIZE_LIMIT >> 20) + " MiB, more than any driver image";
    return nullptr;
  }
  if (!File) {
    Error = File.Error.Message();
    return nullptr;
  }
  return Load(File.Bytes, Error, Admit);
}

PeImage::~PeImage() {
  // Mapped is assigned only after mmap succeeds, so an image refused before that has nothing to
  // release. Addresses inside the image become invalid here.
  if (Mapped != nullptr) munmap(Mapped, MappedSize);
}

void *PeImage::FindExport(std::string_view Name) const {
  const auto Found = ExportRvas.find(Name);
  // The pointer leads into the mapping, so it must not be used after the PeImage is destroyed. An
  // unknown name gives null.
  return Found == ExportRvas.end() ? nullptr : Mapped + Found->second;
}

bool PeImage::IsExecutable(uintptr_t Address) const {
  const uintptr_t Start = reinterpret_cast<uintptr_t>(Mapped);
  if (Address < Start || Address >= Start + ImageSize) return false;
  const uint64_t Rva = Address - Start;
  for (const Region &Part : Regions)
    if ((Part.Protection & PROT_EXEC) && Rva >= Part.Rva && Rva < uint64_t(Part.Rva) + Part.Size)
      return true;
  return false;
}
