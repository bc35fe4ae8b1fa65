// SPDX-License-Identifier: MIT
// What the fuzz targets share: a fresh simulated firmware per input with the driver's globals
// pointed at it, the pool-accounting check at its end, and input helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/firmware/sim_firmware.h"
#include "support/support.h"

// Stops the run with a message; libFuzzer records the input as a crash.
[[noreturn]] inline void FuzzFailure(const char *What) {
  std::fprintf(stderr, "fuzz check failed: %s\n", What);
  std::abort();
}
#define FUZZ_CHECK(Condition)                  \
  do {                                         \
    if (!(Condition)) FuzzFailure(#Condition); \
  } while (0)

// One input's firmware: created fresh (freed blocks are kept by the model until it goes),
// and checked on the way out for leaks, bad frees and double frees.
class FuzzFirmware {
 public:
  FuzzFirmware() {
    SystemTablePointer = Firmware.SystemTable();
    BootServicesTable = Firmware.BootServices();
  }
  ~FuzzFirmware() {
    for (const std::string &Error : Firmware.Errors()) {
      std::fprintf(stderr, "firmware error: %s\n", Error.c_str());
    }
    FUZZ_CHECK(Firmware.Errors().empty());
    for (const SimFirmware::POOL_BLOCK &Block : Firmware.LivePoolBlocks()) {
      FUZZ_CHECK(Block.Address == Kept);
    }
    SystemTablePointer = nullptr;
    BootServicesTable = nullptr;
  }
  FuzzFirmware(const FuzzFirmware &) = delete;
  FuzzFirmware &operator=(const FuzzFirmware &) = delete;

  // The size of the live pool block at Address, or 0 when it is none.
  size_t BlockSize(const void *Address) const {
    for (const SimFirmware::POOL_BLOCK &Block : Firmware.LivePoolBlocks()) {
      if (Block.Address == Address) return Block.Size;
    }
    return 0;
  }

  SimFirmware Firmware;
  // A block the code under test keeps for good (the driver's record block).
  const void *Kept = nullptr;
};

// Bytes as little-endian UTF-16 units, NUL-terminated (an odd last byte is dropped).
inline std::vector<char16_t> WideText(const uint8_t *Data, size_t Size) {
  std::vector<char16_t> Text(Size / 2 + 1, 0);
  for (size_t Index = 0; Index + 1 < Size; Index += 2) {
    Text[Index / 2] = char16_t(Data[Index] | (Data[Index + 1] << 8));
  }
  return Text;
}

// Checks that the Size bytes at Path are whole nodes of at least 4 bytes each. With
// EndRequired, the last node is the End-of-entire-path node and no other node is; returns
// the bytes the nodes cover.
inline size_t CheckNodes(const uint8_t *Path, size_t Size, bool EndRequired) {
  size_t Offset = 0;
  for (;;) {
    FUZZ_CHECK(Offset + 4 <= Size);
    const size_t Length = Path[Offset + 2] | (Path[Offset + 3] << 8);
    FUZZ_CHECK(Length >= 4 && Offset + Length <= Size);
    const bool End = Path[Offset] == 0x7F && Path[Offset + 1] == 0xFF;
    Offset += Length;
    if (!EndRequired) return Offset;
    if (End) return Offset;
  }
}
