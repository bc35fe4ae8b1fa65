// SPDX-License-Identifier: MIT
#include "support/support.h"

UINTN StrLenBounded(const CHAR16 *Text, UINTN Bound) {
  if (Text == nullptr || Text[0] == 0) return 0;
  // Four characters a step while four lie within the bound.
  UINTN Position = 1;
  for (; Position + 4 <= Bound; Position += 4) {
    if (Text[Position] == 0) return Position;
    if (Text[Position + 1] == 0) return Position + 1;
    if (Text[Position + 2] == 0) return Position + 2;
    if (Text[Position + 3] == 0) return Position + 3;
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
