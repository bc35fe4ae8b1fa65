// SPDX-License-Identifier: MIT
#include "support/support.h"

// Copies and zeroes memory in eight-byte units with a bytewise tail, needing no alignment; the
// copy picks its direction so that overlapping ranges survive.
VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Length) {
  UINT8 *To = (UINT8 *)Destination;
  const UINT8 *From = (const UINT8 *)Source;
  if (Length == 0) return Destination;
  const UINTN ToAddress = (UINTN)To;
  const UINTN FromAddress = (UINTN)From;
  // The destination starts inside the source, above its start: copy from the end down.
  if (FromAddress < ToAddress && ToAddress <= FromAddress + Length - 1) {
    for (UINTN Index = Length; Index > 0; Index--) To[Index - 1] = From[Index - 1];
    return Destination;
  }
  UINTN Index = 0;
  for (; Index + 8 <= Length; Index += 8) {
    UINT64 Unit;
    // The whole unit is loaded before it is stored, so a destination below an overlapping source
    // overwrites only bytes already read.
    __builtin_memcpy(&Unit, From + Index, 8);
    __builtin_memcpy(To + Index, &Unit, 8);
  }
  // For Length 11, one unit moves bytes 0 to 7 and this loop 8 to 10.
  for (; Index < Length; Index++) To[Index] = From[Index];
  return Destination;
}

VOID *ZeroBytes(VOID *Buffer, UINTN Length) {
  UINT8 *To = (UINT8 *)Buffer;
  UINTN Index = 0;
  const UINT64 Zero = 0;
  for (; Index + 8 <= Length; Index += 8) __builtin_memcpy(To + Index, &Zero, 8);
  for (; Index < Length; Index++) To[Index] = 0;
  return Buffer;
}
