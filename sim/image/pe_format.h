// SPDX-License-Identifier: MIT
// The parts of the PE/COFF file format (Microsoft PE and COFF Specification) that a PE32+
// x86-64 UEFI driver image uses: DOS stub header, COFF file header, PE32+ optional header,
// section headers, base relocation blocks and the export directory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pe {

constexpr uint16_t DOS_SIGNATURE = 0x5A4D;     // "MZ"
constexpr uint32_t PE_SIGNATURE = 0x00004550;  // "PE\0\0"
constexpr uint16_t MACHINE_AMD64 = 0x8664;
constexpr uint16_t OPTIONAL_MAGIC_PE32_PLUS = 0x20B;
constexpr uint16_t SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER = 11;
constexpr uint16_t FILE_RELOCS_STRIPPED = 0x0001;
constexpr uint16_t FILE_EXECUTABLE_IMAGE = 0x0002;

constexpr uint32_t SCN_CNT_CODE = 0x00000020;
constexpr uint32_t SCN_CNT_UNINITIALIZED_DATA = 0x00000080;
constexpr uint32_t SCN_MEM_EXECUTE = 0x20000000;
constexpr uint32_t SCN_MEM_READ = 0x40000000;
constexpr uint32_t SCN_MEM_WRITE = 0x80000000;

constexpr unsigned DIRECTORY_EXPORT = 0;
constexpr unsigned DIRECTORY_IMPORT = 1;
constexpr unsigned DIRECTORY_BASE_RELOCATION = 5;
constexpr unsigned DIRECTORY_COUNT = 16;

constexpr uint16_t REL_BASED_ABSOLUTE = 0;
constexpr uint16_t REL_BASED_DIR64 = 10;

#pragma pack(push, 1)
struct DosHeader {
  uint16_t e_magic;
  uint16_t e_cblp, e_cp, e_crlc, e_cparhdr, e_minalloc, e_maxalloc, e_ss, e_sp, e_csum, e_ip, e_cs,
      e_lfarlc, e_ovno;
  uint16_t e_res[4];
  uint16_t e_oemid, e_oeminfo;
  uint16_t e_res2[10];
  uint32_t e_lfanew;  // file offset of the PE signature
};
static_assert(sizeof(DosHeader) == 64);

struct FileHeader {
  uint16_t Machine;
  uint16_t NumberOfSections;
  uint32_t TimeDateStamp;
  uint32_t PointerToSymbolTable;
  uint32_t NumberOfSymbols;
  uint16_t SizeOfOptionalHeader;
  uint16_t Characteristics;
};
static_assert(sizeof(FileHeader) == 20);

struct DataDirectory {
  uint32_t VirtualAddress;
  uint32_t Size;
};

struct OptionalHeader64 {
  uint16_t Magic;
  uint8_t MajorLinkerVersion, MinorLinkerVersion;
  uint32_t SizeOfCode, SizeOfInitializedData, SizeOfUninitializedData;
  uint32_t AddressOfEntryPoint;
  uint32_t BaseOfCode;
  uint64_t ImageBase;
  uint32_t SectionAlignment;
  uint32_t FileAlignment;
  uint16_t MajorOperatingSystemVersion, MinorOperatingSystemVersion;
  uint16_t MajorImageVersion, MinorImageVersion;
  uint16_t MajorSubsystemVersion, MinorSubsystemVersion;
  uint32_t Win32VersionValue;
  uint32_t SizeOfImage;
  uint32_t SizeOfHeaders;
  uint32_t CheckSum;
  uint16_t Subsystem;
  uint16_t DllCharacteristics;
  uint64_t SizeOfStackReserve, SizeOfStackCommit, SizeOfHeapReserve, SizeOfHeapCommit;
  uint32_t LoaderFlags;
  uint32_t NumberOfRvaAndSizes;
  DataDirectory Directories[DIRECTORY_COUNT];  // only NumberOfRvaAndSizes of them are present
};
static_assert(offsetof(OptionalHeader64, Directories) == 112);
static_assert(sizeof(OptionalHeader64) == 240);

struct SectionHeader {
  char Name[8];
  uint32_t VirtualSize;
  uint32_t VirtualAddress;
  uint32_t SizeOfRawData;
  uint32_t PointerToRawData;
  uint32_t PointerToRelocations;
  uint32_t PointerToLinenumbers;
  uint16_t NumberOfRelocations;
  uint16_t NumberOfLinenumbers;
  uint32_t Characteristics;
};
static_assert(sizeof(SectionHeader) == 40);

// A base relocation block: a 4 KiB page and the 16-bit entries (type << 12 | offset) after it.
struct BaseRelocationBlock {
  uint32_t PageRva;
  uint32_t BlockSize;  // header included
};
static_assert(sizeof(BaseRelocationBlock) == 8);

struct ExportDirectory {
  uint32_t Characteristics;
  uint32_t TimeDateStamp;
  uint16_t MajorVersion, MinorVersion;
  uint32_t NameRva;
  uint32_t OrdinalBase;
  uint32_t NumberOfFunctions;
  uint32_t NumberOfNames;
  uint32_t AddressOfFunctions;     // RVA of NumberOfFunctions 32-bit RVAs
  uint32_t AddressOfNames;         // RVA of NumberOfNames 32-bit name RVAs, sorted
  uint32_t AddressOfNameOrdinals;  // RVA of NumberOfNames 16-bit indexes into the functions
};
static_assert(sizeof(ExportDirectory) == 40);
#pragma pack(pop)

}  // namespace pe
