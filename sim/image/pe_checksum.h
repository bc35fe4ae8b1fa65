// SPDX-License-Identifier: MIT
// The PE/COFF image checksum: the file summed as 16-bit little-endian words with every carry
// folded back into the low 16 bits, the CheckSum field itself counted as zero, and the file
// length added to the folded sum. The build writes it after linking; the loader checks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sim/image/pe_format.h"

namespace pe {

// File offset of the optional header's CheckSum field, or 0 when the file is too short to hold
// the DOS header, the PE signature, the COFF header and the field.
inline uint64_t ChecksumFieldOffset(const uint8_t *File, uint64_t Size) {
  if (Size < sizeof(DosHeader)) return 0;
  uint32_t PeOffset;
  std::memcpy(&PeOffset, File + offsetof(DosHeader, e_lfanew), sizeof PeOffset);
  const uint64_t Field =
      uint64_t(PeOffset) + 4 + sizeof(FileHeader) + offsetof(OptionalHeader64, CheckSum);
  return Field + 4 <= Size ? Field : 0;
}

// The checksum of the whole file with the four bytes at FieldOffset counted as zero.
inline uint32_t ImageChecksum(const uint8_t *File, uint64_t Size, uint64_t FieldOffset) {
  const auto Byte = [&](uint64_t Offset) -> uint32_t {
    if (Offset >= Size || (Offset >= FieldOffset && Offset < FieldOffset + 4)) return 0;
    return File[Offset];
  };
  uint64_t Sum = 0;
  for (uint64_t Offset = 0; Offset < Size; Offset += 2) {
    Sum += Byte(Offset) | Byte(Offset + 1) << 8;
    Sum = (Sum & 0xFFFF) + (Sum >> 16);
  }
  return uint32_t(Sum + Size);
}

}  // namespace pe
