// SPDX-License-Identifier: MIT
// The printf-style format engine: 8-bit or UTF-16 formats into 8-bit or UTF-16 buffers,
// or count-only.
#pragma once

#include "include/efi_status.h"
#include "include/efi_types.h"

// Flags word. The caller sets only PRINT_WIDE_OUTPUT, PRINT_WIDE_FORMAT and PRINT_COUNT_ONLY;
// the other bits describe the directive being processed.
#define PRINT_LEFT_ALIGN 0x0001ull
#define PRINT_PLUS_SIGN 0x0002ull
#define PRINT_SPACE_SIGN 0x0004ull
#define PRINT_THOUSANDS 0x0008ull
#define PRINT_64BIT 0x0010ull
#define PRINT_ZERO_FILL 0x0020ull
#define PRINT_WIDE_OUTPUT 0x0040ull
#define PRINT_HEX 0x0080ull
#define PRINT_WIDE_FORMAT 0x0100ull
#define PRINT_HAS_WIDTH 0x0200ull
#define PRINT_HAS_PRECISION 0x0800ull
#define PRINT_COUNT_ONLY 0x2000ull
#define PRINT_UNSIGNED 0x4000ull

// The bits a caller may set; every directive starts from these alone.
#define PRINT_CALLER_FLAGS (PRINT_WIDE_OUTPUT | PRINT_WIDE_FORMAT | PRINT_COUNT_ONLY)

// Size in 8-bit characters of the per-call value text.
#define VALUE_TEXT_SIZE 38

// Buffer: 8-bit or UTF-16 characters by PRINT_WIDE_OUTPUT. BufferSize: characters, NUL
// included. Format: 8-bit or UTF-16 by PRINT_WIDE_FORMAT. Every argument is one 64-bit slot.
// Returns the characters written (or, count-only, needed), terminator not counted; 0 when
// refused. Count-only mode never writes, even when given a buffer. The engine reads a copy of
// Arguments, so the caller's list still starts at its first argument afterwards.
UINTN PrintCore(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format, va_list Arguments);
// BufferSize in bytes; UTF-16 format and output.
UINTN UnicodePrintToBuffer(CHAR16 *Buffer, UINTN BufferSize, const CHAR16 *Format, ...);
UINTN PrintToBuffer(VOID *Buffer, UINTN BufferSize, UINTN Flags, const VOID *Format, ...);

// Stores Character Repeat times (nothing when Repeat <= 0) as 1-byte (low byte) or 2-byte
// little-endian characters, stopping before a character that would not fit below End; returns
// the new position.
CHAR8 *FillCharacters(CHAR8 *Buffer, CHAR8 *End, INTN Repeat, CHAR16 Character, UINTN CharSize);
