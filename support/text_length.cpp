// SPDX-License-Identifier: MIT
#include "support/support.h"

UINTN StrLenBounded(const CHAR16 *Text, UINTN Bound) {
  if (Text == nullptr) return 0;
  UINTN Position = 0;
  // Sixteen characters a step while sixteen lie within the bound: one bound test a step. Each
  // character is read only once the one before it is known not to end the text.
  if (Bound >= 16) {
    const UINTN LastStep = Bound - 16;
    for (; Position <= LastStep; Position += 16) {
      for (UINTN Index = 0; Index < 16; Index++) {
        if (Text[Position + Index] == 0) return Position + Index;
      }
    }
  }
  for (; Position < Bound; Position++) {
    if (Text[Position] == 0) return Position;
  }
  return Bound;
}

UINTN AsciiStrLenBounded(const CHAR8 *Text) {
  if (Text == nullptr) return 0;
  for (UINTN Position = 0; Position <= TEXT_LENGTH_LIMIT; Position++) {
    if (Text[Position] == 0) return Position;
  }
  return TEXT_LENGTH_LIMIT + 1;
}
