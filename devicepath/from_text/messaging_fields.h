// SPDX-License-Identifier: MIT
// Small field helpers shared by the messaging, media and BBS node parsers: whole-word matching
// of a parameter, byte-reversed numbers and 8-bit copies of text.
#pragma once

#include "include/uefi.h"

// One special word of a parameter and the value it stands for.
struct PARAMETER_WORD {
  const CHAR16 *Word;
  UINTN Value;
};

// Whole-string, case-sensitive comparison.
inline BOOLEAN ParameterIs(const CHAR16 *Parameter, const CHAR16 *Word) {
  UINTN Index = 0;
  while (Word[Index] != 0 && Parameter[Index] == Word[Index]) Index++;
  return Parameter[Index] == Word[Index];
}

// The value of the word that equals Parameter in full, if any.
template <UINTN Count>
inline BOOLEAN FindParameterWord(const PARAMETER_WORD (&Words)[Count], const CHAR16 *Parameter,
                                 UINTN *Value) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if (ParameterIs(Parameter, Words[Index].Word)) {
      *Value = Words[Index].Value;
      return TRUE;
    }
  }
  return FALSE;
}

// Stores Value most significant byte first, so the bytes read in the order the number is written.
inline VOID WriteReversed64(VOID *Address, UINT64 Value) {
  const UINT64 Reversed = __builtin_bswap64(Value);
  __builtin_memcpy(Address, &Reversed, sizeof Reversed);
}

// Copies Count characters as their low bytes.
inline VOID CopyLowBytes(UINT8 *Destination, const CHAR16 *Text, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) Destination[Index] = (UINT8)Text[Index];
}

inline BOOLEAN ParameterIsEmpty(const CHAR16 *Parameter) { return Parameter[0] == 0; }
