// SPDX-License-Identifier: MIT
// The memory routines the compiler may emit calls to in freestanding code. Built with
// -fno-builtin so that none of these loops is turned back into a call to itself.
#include <stddef.h>

extern "C" {

void *memcpy(void *Destination, const void *Source, size_t Length) {
  unsigned char *To = (unsigned char *)Destination;
  const unsigned char *From = (const unsigned char *)Source;
  while (Length-- != 0) *To++ = *From++;
  return Destination;
}

void *memmove(void *Destination, const void *Source, size_t Length) {
  unsigned char *To = (unsigned char *)Destination;
  const unsigned char *From = (const unsigned char *)Source;
  if (To < From) {
    while (Length-- != 0) *To++ = *From++;
  } else {
    while (Length-- != 0) To[Length] = From[Length];
  }
  return Destination;
}

void *memset(void *Destination, int Value, size_t Length) {
  unsigned char *To = (unsigned char *)Destination;
  while (Length-- != 0) *To++ = (unsigned char)Value;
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
