// SPDX-License-Identifier: MIT
// Boot services whose pool is plain malloc and free, for benchmarks: the firmware model keeps
// every freed block to catch double frees, which a long benchmark cannot afford.
#pragma once

#include <cstdlib>

#include "include/uefi.h"
#include "support/support.h"

inline EFI_STATUS EFIAPI BenchAllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID **Buffer) {
  *Buffer = std::malloc(Size ? Size : 1);
  return *Buffer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}
inline EFI_STATUS EFIAPI BenchFreePool(VOID *Buffer) {
  std::free(Buffer);
  return EFI_SUCCESS;
}

// Points the driver's globals at the malloc pool for the life of the object.
class BenchPool {
 public:
  BenchPool() {
    Boot.AllocatePool = BenchAllocatePool;
    Boot.FreePool = BenchFreePool;
    System.BootServices = &Boot;
    SystemTablePointer = &System;
    BootServicesTable = &Boot;
  }
  ~BenchPool() {
    SystemTablePointer = nullptr;
    BootServicesTable = nullptr;
  }

 private:
  EFI_BOOT_SERVICES Boot{};
  EFI_SYSTEM_TABLE System{};
};
