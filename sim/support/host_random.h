// SPDX-License-Identifier: MIT
// The one deterministic generator of the host code's tests, fuzz targets and benchmarks:
// splitmix64, the same sequence on every machine and C++ library, so that a recorded digest
// or a generated case stays what it was.
#pragma once

#include <cstddef>
#include <cstdint>

struct HOST_RANDOM {
  uint64_t State;

  uint64_t Next() {
    uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  // Bound must not be 0.
  uint64_t Below(uint64_t Bound) { return Next() % Bound; }
  // From Lowest to Highest, both included.
  uint64_t Between(uint64_t Lowest, uint64_t Highest) {
    return Highest - Lowest == ~0ull ? Next() : Lowest + Below(Highest - Lowest + 1);
  }
  bool Chance(unsigned Percent) { return Below(100) < Percent; }
  bool OneIn(uint64_t Odds) { return Below(Odds) == 0; }
  template <typename T, size_t N>
  const T &Pick(const T (&Table)[N]) {
    return Table[Below(N)];
  }
};
