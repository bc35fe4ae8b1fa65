// SPDX-License-Identifier: MIT
// The "g", "t" and "r" conversions of the format engine: a GUID, a date and time, a status.
#pragma once

#include "print/print.h"

// Indexed by the status value 0 to 5.
extern const CHAR8 *const WarningStatusNames[6];
// Indexed 1 to 33 by the status value without bit 63; entry 0 is unused (null).
extern const CHAR8 *const ErrorStatusNames[34];

// Bytes of the value text the renderings below are given: the longest rendering, its NUL and
// the last hexadecimal field's whole word (digits are stored eight at a time).
#define VALUE_TEXT_ROOM (VALUE_TEXT_SIZE + 6)

// The eight hexadecimal digits of Value (upper case), most significant first, as the bytes of
// a word in memory order.
UINT64 HexWord(UINT32 Value);

// Each returns the 8-bit text to emit: ValueText (VALUE_TEXT_ROOM bytes) holding the
// rendering, or a fixed text. Guid and Time may be null and may be unaligned.
const CHAR8 *RenderGuidText(CHAR8 *ValueText, const EFI_GUID *Guid);
const CHAR8 *RenderTimeText(CHAR8 *ValueText, const EFI_TIME *Time);
const CHAR8 *RenderStatusText(CHAR8 *ValueText, EFI_STATUS Status);
