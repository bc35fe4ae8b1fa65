// Writes the PE/COFF CheckSum into a linked image in place, so a loader can tell a damaged
// copy of the file from the one the build produced. Usage: write_pe_checksum FILE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "sim/image/pe_checksum.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_pe_checksum FILE\n");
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
  if (Field != 0) {
    std::memcpy(&Dos, File.data(), sizeof Dos);
    std::memcpy(&Signature, File.data() + Dos.e_lfanew, sizeof Signature);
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
  return 0;
}
