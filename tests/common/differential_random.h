// The fixed-seed generator and the digest of the differential checks: the same sequence and
// the same digest on every machine and C++ library, so recorded digests stay valid.
#pragma once

#include <cstddef>
#include <cstdint>

// splitmix64.
struct DIFFERENTIAL_RANDOM {
  uint64_t State;
  uint64_t Next() {
    uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  uint64_t Below(uint64_t Bound) { return Next() % Bound; }
  bool Chance(unsigned Percent) { return Below(100) < Percent; }
  bool OneIn(uint64_t Odds) { return Below(Odds) == 0; }
  template <typename T, size_t N>
  const T &Pick(const T (&Table)[N]) {
    return Table[Below(N)];
  }
};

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
