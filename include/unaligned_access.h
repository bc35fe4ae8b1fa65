// SPDX-License-Identifier: MIT
// Unaligned little-endian access to 16-, 32- and 64-bit values: byte-packed records (device
// path nodes among them) may place a field at any address. Each is one byte-aligned copy, which
// the compiler makes a single load or store (x86 allows any alignment) and inlines at its use.
#pragma once

#include "include/efi_types.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are stored little-endian");

inline UINT16 ReadUnaligned16(const VOID *Address) {
  UINT16 Value;
  __builtin_memcpy(&Value, Address, sizeof Value);
  return Value;
}

inline UINT32 ReadUnaligned32(const VOID *Address) {
  UINT32 Value;
  __builtin_memcpy(&Value, Address, sizeof Value);
  return Value;
}

inline UINT64 ReadUnaligned64(const VOID *Address) {
  UINT64 Value;
  __builtin_memcpy(&Value, Address, sizeof Value);
  return Value;
}

inline VOID WriteUnaligned16(VOID *Address, UINT16 Value) {
  __builtin_memcpy(Address, &Value, sizeof Value);
}

inline VOID WriteUnaligned32(VOID *Address, UINT32 Value) {
  __builtin_memcpy(Address, &Value, sizeof Value);
}

inline VOID WriteUnaligned64(VOID *Address, UINT64 Value) {
  __builtin_memcpy(Address, &Value, sizeof Value);
}
