#include "print/print.h"

CHAR8 *FillCharacters(CHAR8 *Buffer, CHAR8 *End, INTN Repeat, CHAR16 Character, UINTN CharSize) {
  for (INTN Index = 0; Index < Repeat && Buffer < End; Index++) {
    *Buffer++ = (CHAR8)(Character & 0xFF);
    if (CharSize != 1) *Buffer++ = (CHAR8)(Character >> 8);
  }
  return Buffer;
}
