// SPDX-License-Identifier: MIT
// Unaligned little-endian access to 16-, 32- and 64-bit values: byte-packed records (device
// path nodes among them) may place a field at any address.
#pragma once

#include "include/efi_types.h"

inline UINT16 ReadUnaligned16(const VOID *Address) {
  const UINT8 *P = (const UINT8 *)Address;
  return (UINT16)(P[0] | (P[1] << 8));
}

inline UINT32 ReadUnaligned32(const VOID *Address) {
  const UINT8 *P = (const UINT8 *)Address;
  return (UINT32)P[0] | ((UINT32)P[1] << 8) | ((UINT32)P[2] << 16) | ((UINT32)P[3] << 24);
}

inline UINT64 ReadUnaligned64(const VOID *Address) {
  const UINT8 *P = (const UINT8 *)Address;
  return (UINT64)ReadUnaligned32(P) | ((UINT64)ReadUnaligned32(P + 4) << 32);
}

inline VOID WriteUnaligned16(VOID *Address, UINT16 Value) {
  UINT8 *P = (UINT8 *)Address;
  P[0] = (UINT8)Value;
  P[1] = (UINT8)(Value >> 8);
}

inline VOID WriteUnaligned32(VOID *Address, UINT32 Value) {
  UINT8 *P = (UINT8 *)Address;
  for (int I = 0; I < 4; I++) P[I] = (UINT8)(Value >> (8 * I));
}

inline VOID WriteUnaligned64(VOID *Address, UINT64 Value) {
  UINT8 *P = (UINT8 *)Address;
  for (int I = 0; I < 8; I++) P[I] = (UINT8)(Value >> (8 * I));
}
