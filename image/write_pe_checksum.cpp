// SPDX-License-Identifier: MIT
// Writes the PE/COFF CheckSum into a linked image in place, so a loader can tell a damaged
// copy of the file from the one the build produced; given the link map too, writes the image's
// TimeDateStamp into the map's "Timestamp is" line, which a deterministic link (/Brepro) leaves
// at zero, so the map still names the one link it belongs to.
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
  const uint32_t Checksum = pe::ImageChecksum(File.data(), File.size(), Field);
  std::ofstream Out(argv[1], std::ios::binary | std::ios::in);
  Out.seekp(std::streamoff(Field));
  Out.write(reinterpret_cast<const char *>(&Checksum), sizeof Checksum);
  if (!Out.flush()) {
    std::fprintf(stderr, "write_pe_checksum: cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc == 3 && !StampLinkMap(argv[2], Coff.TimeDateStamp)) return 1;
  return 0;
}
