// SPDX-License-Identifier: MIT
// Finishes a linked image: drops the DOS stub program when that lets the headers fit in fewer
// file-alignment units (the PE headers then follow the 64-byte DOS header, and every section's
// contents move down by what the headers lost), then writes the PE/COFF CheckSum, so a loader
// can tell a damaged copy of the file from the one the build produced; given the link map too,
// writes the image's TimeDateStamp into the map's "Timestamp is" line, which a deterministic
// link (/Brepro) leaves at zero, so the map still names the one link it belongs to. The map
// holds addresses relative to the image base, which the move leaves as they are.
// Usage: write_pe_checksum FILE [MAP]
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sim/image/pe_checksum.h"

namespace {

bool StampLinkMap(const char *Path, uint32_t Stamp) {
  std::string Text;
  {
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "write_pe_checksum: cannot read %s\n", Path);
      return false;
    }
    Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  static constexpr char Label[] = " Timestamp is ";
  const size_t At = Text.find(Label);
  if (At == std::string::npos || (At != 0 && Text[At - 1] != '\n')) {
    std::fprintf(stderr, "write_pe_checksum: %s has no \"Timestamp is\" line\n", Path);
    return false;
  }
  const size_t LineEnd = Text.find('\n', At);
  char Line[64];
  std::snprintf(Line, sizeof Line, "%s%08" PRIx32 " (content hash)", Label, Stamp);
  Text.replace(At, (LineEnd == std::string::npos ? Text.size() : LineEnd) - At, Line);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Text.data(), std::streamsize(Text.size()));
  if (!Out.flush()) {
    std::fprintf(stderr, "write_pe_checksum: cannot write %s\n", Path);
    return false;
  }
  return true;
}

template <typename T>
T Read(const std::vector<uint8_t> &File, uint64_t Offset) {
  T Value{};
  if (Offset + sizeof Value <= File.size()) std::memcpy(&Value, File.data() + Offset, sizeof Value);
  return Value;
}

template <typename T>
void Write(std::vector<uint8_t> &File, uint64_t Offset, const T &Value) {
  std::memcpy(File.data() + Offset, &Value, sizeof Value);
}

constexpr unsigned DIRECTORY_SECURITY = 4;
constexpr unsigned DIRECTORY_DEBUG = 6;
constexpr uint64_t DEBUG_ENTRY_SIZE = 28;
constexpr uint64_t DEBUG_ENTRY_FILE_OFFSET = 24;  // PointerToRawData of a debug directory entry

uint64_t RoundUp(uint64_t Value, uint64_t Alignment) {
  return (Value + Alignment - 1) / Alignment * Alignment;
}

// Moves the PE headers to just after the DOS header when that saves whole file-alignment units.
// False, with a message, when the file's layout is not one this can move safely.
bool CompactHeaders(std::vector<uint8_t> &File, const char *Path) {
  const auto Dos = Read<pe::DosHeader>(File, 0);
  const uint64_t Coff = uint64_t(Dos.e_lfanew) + 4;
  const auto Header = Read<pe::FileHeader>(File, Coff);
  const uint64_t Optional = Coff + sizeof(pe::FileHeader);
  auto Image = Read<pe::OptionalHeader64>(File, Optional);
  const uint64_t Sections = Optional + Header.SizeOfOptionalHeader;
  const uint64_t HeadersEnd =
      Sections + uint64_t(Header.NumberOfSections) * sizeof(pe::SectionHeader);
  const uint64_t Alignment = Image.FileAlignment;
  if (Image.Magic != pe::OPTIONAL_MAGIC_PE32_PLUS || Alignment == 0 || HeadersEnd > File.size() ||
      Image.SizeOfHeaders < HeadersEnd || Image.SizeOfHeaders > File.size() ||
      Image.NumberOfRvaAndSizes <= DIRECTORY_DEBUG) {
    std::fprintf(stderr, "write_pe_checksum: %s has headers it cannot read\n", Path);
    return false;
  }
  const uint64_t Move = Dos.e_lfanew - sizeof(pe::DosHeader);
  const uint64_t Compact = RoundUp(HeadersEnd - Move, Alignment);
  if (Dos.e_lfanew < sizeof(pe::DosHeader) || Compact >= Image.SizeOfHeaders) return true;
  if (Image.Directories[DIRECTORY_SECURITY].Size != 0) {
    std::fprintf(stderr, "write_pe_checksum: %s is signed; finish it before signing\n", Path);
    return false;
  }
  const uint64_t Original = Image.SizeOfHeaders;
  const uint64_t Saved = Original - Compact;
  const auto MoveDown = [&](uint64_t FileOffset) {
    return FileOffset == 0 ? 0 : FileOffset - Saved;
  };
  // The fields that hold file offsets: each section's contents, the COFF symbol table and the
  // debug directory's entries. Each must lie past the headers.
  std::vector<uint64_t> Offsets;
  for (unsigned Index = 0; Index < Header.NumberOfSections; Index++) {
    Offsets.push_back(Sections + Index * sizeof(pe::SectionHeader) +
                      offsetof(pe::SectionHeader, PointerToRawData));
  }
  Offsets.push_back(Coff + offsetof(pe::FileHeader, PointerToSymbolTable));
  const pe::DataDirectory Debug = Image.Directories[DIRECTORY_DEBUG];
  for (unsigned Index = 0; Debug.Size != 0 && Index < Header.NumberOfSections; Index++) {
    const auto Section =
        Read<pe::SectionHeader>(File, Sections + Index * sizeof(pe::SectionHeader));
    if (Debug.VirtualAddress < Section.VirtualAddress ||
        uint64_t(Debug.VirtualAddress) + Debug.Size >
            uint64_t(Section.VirtualAddress) + Section.SizeOfRawData)
      continue;
    const uint64_t At = Section.PointerToRawData + (Debug.VirtualAddress - Section.VirtualAddress);
    for (uint64_t Entry = 0; Entry + DEBUG_ENTRY_SIZE <= Debug.Size; Entry += DEBUG_ENTRY_SIZE)
      Offsets.push_back(At + Entry + DEBUG_ENTRY_FILE_OFFSET);
  }
  for (const uint64_t Field : Offsets) {
    const auto Value = Read<uint32_t>(File, Field);
    if (Value != 0 && Value < Original) {
      std::fprintf(stderr, "write_pe_checksum: %s has a file offset inside its headers\n", Path);
      return false;
    }
  }
  for (const uint64_t Field : Offsets)
    Write<uint32_t>(File, Field, uint32_t(MoveDown(Read<uint32_t>(File, Field))));
  Image.SizeOfHeaders = uint32_t(Compact);
  Write(File, Optional, Image);
  auto Moved = Read<pe::DosHeader>(File, 0);
  Moved.e_lfanew = sizeof(pe::DosHeader);
  std::vector<uint8_t> Result(File.begin(), File.begin() + sizeof(pe::DosHeader));
  std::memcpy(Result.data(), &Moved, sizeof Moved);
  Result.insert(Result.end(), File.begin() + Dos.e_lfanew, File.begin() + HeadersEnd);
  Result.resize(Compact, 0);
  Result.insert(Result.end(), File.begin() + Original, File.end());
  File = std::move(Result);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: write_pe_checksum FILE [MAP]\n");
    return 2;
  }
  std::vector<uint8_t> File;
  {
    std::ifstream In(argv[1], std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "write_pe_checksum: cannot read %s\n", argv[1]);
      return 1;
    }
    File.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  const uint64_t Field = pe::ChecksumFieldOffset(File.data(), File.size());
  pe::DosHeader Dos{};
  uint32_t Signature = 0;
  pe::FileHeader Coff{};
  if (Field != 0) {
    std::memcpy(&Dos, File.data(), sizeof Dos);
    std::memcpy(&Signature, File.data() + Dos.e_lfanew, sizeof Signature);
    std::memcpy(&Coff, File.data() + Dos.e_lfanew + 4, sizeof Coff);
  }
  if (Field == 0 || Dos.e_magic != pe::DOS_SIGNATURE || Signature != pe::PE_SIGNATURE) {
    std::fprintf(stderr, "write_pe_checksum: %s is not a PE image\n", argv[1]);
    return 1;
  }
  if (!CompactHeaders(File, argv[1])) return 1;
  const uint64_t Compacted = pe::ChecksumFieldOffset(File.data(), File.size());
  const uint32_t Checksum = pe::ImageChecksum(File.data(), File.size(), Compacted);
  std::memcpy(File.data() + Compacted, &Checksum, sizeof Checksum);
  std::ofstream Out(argv[1], std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char *>(File.data()), std::streamsize(File.size()));
  if (!Out.flush()) {
    std::fprintf(stderr, "write_pe_checksum: cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc == 3 && !StampLinkMap(argv[2], Coff.TimeDateStamp)) return 1;
  return 0;
}
