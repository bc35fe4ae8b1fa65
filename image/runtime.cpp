// SPDX-License-Identifier: MIT
// The memory routines the compiler may emit calls to in freestanding code, and the image's own
// copies of the support primitives for memory and text length (support/memory.cpp and
// support/text_length.cpp are the host build's). Here each is the x86 string instruction made
// for it, the smallest form; the host build keeps its word loops, which the benchmarks time.
// Built with -fno-builtin so that no loop is turned back into a call to one of these, and
// without link-time optimisation so the optimiser calls them as they are. The string
// instructions run upwards: the UEFI and host conventions both enter a routine with the
// direction flag clear.
#include <stddef.h>

#include "support/support.h"

extern "C" {

void *memcpy(void *Destination, const void *Source, size_t Length) {
  void *To = Destination;
  __asm__ volatile("rep movsb" : "+D"(To), "+S"(Source), "+c"(Length) : : "memory");
  return Destination;
}

void *memmove(void *Destination, const void *Source, size_t Length) {
  return CopyBytes(Destination, Source, Length);
}

void *memset(void *Destination, int Value, size_t Length) {
  void *To = Destination;
  __asm__ volatile("rep stosb" : "+D"(To), "+c"(Length) : "a"(Value) : "memory");
  return Destination;
}

int memcmp(const void *Left, const void *Right, size_t Length) {
  const unsigned char *A = (const unsigned char *)Left;
  const unsigned char *B = (const unsigned char *)Right;
  for (; Length != 0; Length--, A++, B++) {
    if (*A != *B) return *A < *B ? -1 : 1;
  }
  return 0;
}
}

VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Length) {
  UINT8 *To = (UINT8 *)Destination;
  const UINT8 *From = (const UINT8 *)Source;
  // The destination starts inside the source (at or above its start): copy from the end down.
  if ((UINTN)To - (UINTN)From < Length) {
    while (Length != 0) {
      Length--;
      To[Length] = From[Length];
    }
    return Destination;
  }
  return memcpy(Destination, Source, Length);
}

VOID *ZeroBytes(VOID *Buffer, UINTN Length) { return memset(Buffer, 0, Length); }

// The characters before the first NUL among the first Bound, or Bound; each character is read
// only once the one before it is known not to end the text.
UINTN StrLenBounded(const CHAR16 *Text, UINTN Bound) {
  if (Text == nullptr || Bound == 0) return 0;
  UINTN Left = Bound;
  bool Found;
  __asm__("repne scasw" : "+D"(Text), "+c"(Left), "=@ccz"(Found) : "a"(0) : "memory");
  return Bound - Left - Found;
}

UINTN AsciiStrLenBounded(const CHAR8 *Text) {
  if (Text == nullptr) return 0;
  UINTN Left = TEXT_LENGTH_LIMIT + 1;
  bool Found;
  __asm__("repne scasb" : "+D"(Text), "+c"(Left), "=@ccz"(Found) : "a"(0) : "memory");
  return TEXT_LENGTH_LIMIT + 1 - Left - Found;
}
