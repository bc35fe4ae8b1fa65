// SPDX-License-Identifier: MIT
// A small hand-built PE32+ driver image for the loader tests, laid out with the file offset of
// every byte equal to its RVA so a test can corrupt any field by its RVA:
//   0x0000 headers            0x1000 .text  entry: mov %rdx,%rax; ret (returns SystemTable),
//                                            then the accessor stubs below
//   0x2000 .data (rw)  a pointer to 0x2008 (one DIR64 relocation), then the value 0x12345678
//   0x3000 .rdata (r)  export directory: "Entry" -> 0x1000, "Pointer" -> 0x2000
//   0x4000 .reloc (r)  one block for page 0x2000: a DIR64 entry and an ABSOLUTE padding entry
// Build() seals the file with its PE CheckSum, as the driver build does; a test that changes a
// field and wants the loader to get past the checksum calls Seal() again.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/image/pe_checksum.h"
#include "sim/image/pe_format.h"

namespace synthetic {

constexpr uint32_t PE_OFFSET = 0x80;
constexpr uint32_t COFF_OFFSET = PE_OFFSET + 4;
constexpr uint32_t OPTIONAL_OFFSET = COFF_OFFSET + sizeof(pe::FileHeader);
constexpr uint32_t SECTION_TABLE = OPTIONAL_OFFSET + sizeof(pe::OptionalHeader64);
constexpr uint32_t SECTION_COUNT = 4;
constexpr uint32_t TEXT = 0x1000, DATA = 0x2000, RDATA = 0x3000, RELOC = 0x4000,
                   IMAGE_SIZE = 0x5000;
constexpr uint32_t EXPORT_FUNCTIONS = RDATA + 0x28, EXPORT_NAMES = RDATA + 0x30,
                   EXPORT_ORDINALS = RDATA + 0x38, EXPORT_STRINGS = RDATA + 0x40;
constexpr uint32_t RELOCATION_ENTRIES = RELOC + 8;
constexpr uint64_t LINKED_BASE = 0x180000000ull;
constexpr uint32_t VALUE = 0x12345678;

// Code stubs, called as EFIAPI functions (Address in RCX, Value in RDX). The loads first set
// RAX to all ones and return the whole of RAX.
struct STUB {
  uint32_t Rva;
  std::vector<uint8_t> Code;
};
constexpr uint32_t LOAD8 = TEXT + 0x10, LOAD16 = TEXT + 0x20, LOAD32 = TEXT + 0x30,
                   STORE8 = TEXT + 0x40, STORE32 = TEXT + 0x50, COUNTER = TEXT + 0x60,
                   WILD_LOAD = TEXT + 0x70, ILLEGAL = TEXT + 0x80;
inline const std::vector<STUB> &Stubs() {
  static const std::vector<STUB> List = {
      {TEXT, {0x48, 0x89, 0xD0, 0xC3}},                                       // mov %rdx,%rax; ret
      {LOAD8, {0x48, 0xC7, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0x8A, 0x01, 0xC3}},  // movb (%rcx),%al
      {LOAD16, {0x48, 0xC7, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0x66, 0x8B, 0x01, 0xC3}},
      {LOAD32, {0x48, 0xC7, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0x8B, 0x01, 0xC3}},
      {STORE8, {0x88, 0x11, 0xC3}},  // movb %dl,(%rcx)
      {STORE32, {0x89, 0x11, 0xC3}},
      {COUNTER, {0x0F, 0x31, 0x48, 0xC1, 0xE2, 0x20, 0x48, 0x09, 0xD0, 0xC3}},  // rdtsc; rdx:rax
      {WILD_LOAD, {0x8B, 0x02, 0xC3}},  // movl (%rdx),%eax: not an accessor form
      {ILLEGAL, {0x0F, 0x0B}},          // ud2
  };
  return List;
}

template <typename T>
void Put(std::vector<uint8_t> &File, uint64_t Offset, T Value) {
  std::memcpy(File.data() + Offset, &Value, sizeof Value);
}

constexpr uint32_t CHECKSUM_FIELD = OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, CheckSum);

inline void Seal(std::vector<uint8_t> &File) {
  Put(File, CHECKSUM_FIELD, pe::ImageChecksum(File.data(), File.size(), CHECKSUM_FIELD));
}

inline uint32_t SectionHeaderAt(unsigned Index) {
  return SECTION_TABLE + Index * sizeof(pe::SectionHeader);
}

inline std::vector<uint8_t> Build() {
  std::vector<uint8_t> File(IMAGE_SIZE, 0);
  pe::DosHeader Dos{};
  Dos.e_magic = pe::DOS_SIGNATURE;
  Dos.e_lfanew = PE_OFFSET;
  Put(File, 0, Dos);
  Put(File, PE_OFFSET, pe::PE_SIGNATURE);

  pe::FileHeader Coff{};
  Coff.Machine = pe::MACHINE_AMD64;
  Coff.NumberOfSections = SECTION_COUNT;
  Coff.SizeOfOptionalHeader = sizeof(pe::OptionalHeader64);
  Coff.Characteristics = pe::FILE_EXECUTABLE_IMAGE | 0x2020;
  Put(File, COFF_OFFSET, Coff);

  pe::OptionalHeader64 Optional{};
  Optional.Magic = pe::OPTIONAL_MAGIC_PE32_PLUS;
  Optional.AddressOfEntryPoint = TEXT;
  Optional.ImageBase = LINKED_BASE;
  Optional.SectionAlignment = 0x1000;
  Optional.FileAlignment = 0x200;
  Optional.SizeOfImage = IMAGE_SIZE;
  Optional.SizeOfHeaders = 0x400;
  Optional.Subsystem = pe::SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER;
  Optional.NumberOfRvaAndSizes = pe::DIRECTORY_COUNT;
  Optional.Directories[pe::DIRECTORY_EXPORT] = {RDATA, 0x60};
  Optional.Directories[pe::DIRECTORY_BASE_RELOCATION] = {RELOC, 12};
  Put(File, OPTIONAL_OFFSET, Optional);

  struct {
    const char *Name;
    uint32_t Rva;
    uint32_t Characteristics;
  } const Sections[SECTION_COUNT] = {
      {".text", TEXT, pe::SCN_CNT_CODE | pe::SCN_MEM_EXECUTE | pe::SCN_MEM_READ},
      {".data", DATA, 0x40 | pe::SCN_MEM_READ | pe::SCN_MEM_WRITE},
      {".rdata", RDATA, 0x40 | pe::SCN_MEM_READ},
      {".reloc", RELOC, 0x40 | pe::SCN_MEM_READ},
  };
  for (unsigned Index = 0; Index < SECTION_COUNT; Index++) {
    pe::SectionHeader Section{};
    std::strncpy(Section.Name, Sections[Index].Name, sizeof Section.Name);
    Section.VirtualSize = 0x200;
    Section.VirtualAddress = Sections[Index].Rva;
    Section.SizeOfRawData = 0x200;
    Section.PointerToRawData = Sections[Index].Rva;
    Section.Characteristics = Sections[Index].Characteristics;
    Put(File, SectionHeaderAt(Index), Section);
  }

  for (const STUB &Stub : Stubs())
    std::memcpy(File.data() + Stub.Rva, Stub.Code.data(), Stub.Code.size());

  Put(File, DATA, LINKED_BASE + DATA + 8);
  Put(File, DATA + 8, VALUE);

  pe::ExportDirectory Exports{};
  Exports.NumberOfFunctions = 2;
  Exports.NumberOfNames = 2;
  Exports.AddressOfFunctions = EXPORT_FUNCTIONS;
  Exports.AddressOfNames = EXPORT_NAMES;
  Exports.AddressOfNameOrdinals = EXPORT_ORDINALS;
  Put(File, RDATA, Exports);
  Put(File, EXPORT_FUNCTIONS, TEXT);
  Put(File, EXPORT_FUNCTIONS + 4, DATA);
  Put(File, EXPORT_NAMES, EXPORT_STRINGS);
  Put(File, EXPORT_NAMES + 4, EXPORT_STRINGS + 8);
  Put(File, EXPORT_ORDINALS, uint16_t(0));
  Put(File, EXPORT_ORDINALS + 2, uint16_t(1));
  std::memcpy(File.data() + EXPORT_STRINGS, "Entry", 6);
  std::memcpy(File.data() + EXPORT_STRINGS + 8, "Pointer", 8);

  Put(File, RELOC, pe::BaseRelocationBlock{DATA, 12});
  Put(File, RELOCATION_ENTRIES, uint16_t(pe::REL_BASED_DIR64 << 12 | 0x000));
  Put(File, RELOCATION_ENTRIES + 2, uint16_t(pe::REL_BASED_ABSOLUTE << 12));
  Seal(File);
  return File;
}

}  // namespace synthetic
