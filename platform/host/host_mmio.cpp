// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstdlib>

#include "platform/host/host_bus.h"
#include "platform/platform.h"

namespace {
// The single bus shared by all accessors below; it is borrowed, never deleted here.
HostBus *Attached = nullptr;

HostBus &Bus() {
  // Aborting here lets the accessors use the returned reference without a null check.
  if (Attached == nullptr) {
    std::fprintf(stderr, "hardware access with no simulated bus attached\n");
    std::abort();
  }
  return *Attached;
}
}  // namespace

// Returning the previous bus lets a caller reattach it later.
HostBus *AttachHostBus(HostBus *Bus) {
  HostBus *Previous = Attached;
  Attached = Bus;
  return Previous;
}

HostBus *AttachedHostBus() { return Attached; }

extern "C" {
// Read returns 32 bits, so the cast keeps the low byte: 0x1234 becomes 0x34.
UINT8 PlatformMmioRead8(UINT64 Address) { return (UINT8)Bus().Read(Address, 1); }
UINT16 PlatformMmioRead16(UINT64 Address) { return (UINT16)Bus().Read(Address, 2); }
UINT32 PlatformMmioRead32(UINT64 Address) { return Bus().Read(Address, 4); }
VOID PlatformMmioWrite8(UINT64 Address, UINT8 Value) { Bus().Write(Address, 1, Value); }
VOID PlatformMmioWrite32(UINT64 Address, UINT32 Value) { Bus().Write(Address, 4, Value); }
UINT64 PlatformReadTimeStampCounter() { return Bus().ReadTimeStampCounter(); }
}
