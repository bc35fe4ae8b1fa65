// SPDX-License-Identifier: MIT
#include "print/print.h"

// Hands variadic arguments to PrintCore as a va_list and returns its character count, without the
// NUL.
UINTN UnicodePrintToBuffer(CHAR16 *Buffer, UINTN BufferSize, const CHAR16 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  // BufferSize is in bytes: 11 give 5 units, the last for the NUL.
  const UINTN Length =
      PrintCore(Buffer, BufferSize / 2, PRINT_WIDE_OUTPUT | PRINT_WIDE_FORMAT, Format, Arguments);
  va_end(Arguments);
  return Length;
}

// Here BufferSize counts output characters, NUL included, not bytes.
UINTN PrintToBuffer(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  const UINTN Length = PrintCore(Buffer, BufferSize, Flags, Format, Arguments);
  va_end(Arguments);
  return Length;
}
