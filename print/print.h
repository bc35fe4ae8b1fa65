// The printf-style format engine: 8-bit or UTF-16 formats into 8-bit or UTF-16 buffers,
// or count-only.
#pragma once

#include "uefi.h"

// Caller flags.
#define PRINT_WIDE_OUTPUT 0x0040ull
#define PRINT_WIDE_FORMAT 0x0100ull
#define PRINT_COUNT_ONLY 0x2000ull

// Size in 8-bit characters of the per-call value text.
#define VALUE_TEXT_SIZE 38

// Buffer: 8-bit or UTF-16 characters by PRINT_WIDE_OUTPUT. BufferSize: characters, NUL
// included. Format: 8-bit or UTF-16 by PRINT_WIDE_FORMAT. Every argument is one 64-bit slot.
UINTN PrintCore(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format,
                va_list Arguments);
// BufferSize in bytes; UTF-16 format and output.
UINTN UnicodePrintToBuffer(CHAR16 *Buffer, UINTN BufferSize, const CHAR16 *Format, ...);
UINTN PrintToBuffer(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format, ...);
