#include "support/support.h"

UINTN StrLenBounded(const CHAR16 *Text, UINTN Bound) {
  if (Text == nullptr || Text[0] == 0) return 0;
  for (UINTN Position = 1; Position < Bound; Position++) {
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
