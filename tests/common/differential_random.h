// SPDX-License-Identifier: MIT
// The fixed-seed generator and the digest of the differential checks: the same sequence and
// the same digest on every machine and C++ library, so recorded digests stay valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/support/host_random.h"

using DIFFERENTIAL_RANDOM = HOST_RANDOM;

// FNV-1a, 64 bits; a number goes in as its eight bytes, low byte first.
struct DIFFERENTIAL_DIGEST {
  uint64_t Value = 0xCBF29CE484222325ull;
  void Add(const void *Data, size_t Size) {
    const uint8_t *Bytes = static_cast<const uint8_t *>(Data);
    for (size_t Index = 0; Index < Size; Index++) {
      Value ^= Bytes[Index];
      Value *= 0x100000001B3ull;
    }
  }
  void Add(uint64_t Number) {
    for (int Index = 0; Index < 8; Index++) {
      const uint8_t Byte = (uint8_t)(Number >> (8 * Index));
      Add(&Byte, 1);
    }
  }
};
