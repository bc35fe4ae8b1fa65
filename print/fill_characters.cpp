// SPDX-License-Identifier: MIT
#include "print/print.h"

CHAR8 *FillCharacters(CHAR8 *Buffer, CHAR8 *End, INTN Repeat, CHAR16 Character, UINTN CharSize) {
  // Only whole characters are stored: a 2-byte character never straddles End.
  const INTN Size = CharSize == 1 ? 1 : 2;
  for (INTN Index = 0; Index < Repeat && End - Buffer >= Size; Index++) {
    *Buffer++ = (CHAR8)(Character & 0xFF);
    if (Size != 1) *Buffer++ = (CHAR8)(Character >> 8);
  }
  return Buffer;
}
