// SPDX-License-Identifier: MIT
// The growing UTF-16 text that every renderer appends to.
#pragma once

#include "include/uefi.h"

struct TEXT_POOL {
  CHAR16 *Text;    // NUL-terminated after every append, nothing past the NUL; null before the first
  UINTN Count;     // characters, terminator not counted
  UINTN Capacity;  // bytes
};

// Capacity of a pool whose enlargement failed: its text has been released (Text null, Count 0)
// and every later append leaves it as it is, so the caller can tell the text is incomplete.
#define TEXT_POOL_FAILED (~0ull)

inline BOOLEAN TextPoolFailed(const TEXT_POOL *Pool) {
  return Pool->Capacity == TEXT_POOL_FAILED ? TRUE : FALSE;
}

// Characters of the pool's text, terminator not counted.
inline UINTN TextPoolLength(const TEXT_POOL *Pool) { return Pool->Count; }

// Gives a pool that has no text yet a buffer for Characters and the NUL, so that
// appends up to that length need no enlargement; nothing for a pool that has one or has
// failed. A failed allocation leaves the pool failed, as a failed append does.
VOID TextPoolReserve(TEXT_POOL *Pool, UINTN Characters);

// Called before each node of a long input, when Done of its Total bytes have been rendered
// and the node holds Next bytes: a pool of at least 16 KiB without room for 16 bytes of text a
// byte of the node grows at once to the text written so far per input byte times Total, and a
// sixteenth (a step of more than 64 times its buffer taken as 32 times), so that a long text's
// last growth holds neither twice the text nor a large old buffer beside it. Nothing when the
// step is under a sixteenth of the buffer or the enlargement fails: the pool is then as it was
// and its ordinary growth runs when it must. Done is above 0 once a pool holds 16 KiB.
VOID TextPoolProjectLargeGrowth(TEXT_POOL *Pool, UINTN Done, UINTN Total, UINTN Next);
#define TEXT_POOL_PROJECTED_GROWTH_FROM 16384
// A node of a path's walk costs a call only once its pool is that large (a failed one too).
inline VOID TextPoolProjectGrowth(TEXT_POOL *Pool, UINTN Done, UINTN Total, UINTN Next) {
  if (Pool->Capacity >= TEXT_POOL_PROJECTED_GROWTH_FROM)
    TextPoolProjectLargeGrowth(Pool, Done, Total, Next);
}

// Cuts the text back to its first Count characters (nothing when it is no longer), clearing
// what goes.
VOID TextPoolShorten(TEXT_POOL *Pool, UINTN Count);

// Format is a UTF-16 format of the print engine; the arguments follow, one per directive.
// Returns the pool's Text after the append (null once the pool has failed).
CHAR16 *TextPoolAppend(TEXT_POOL *Pool, const CHAR16 *Format, ...);

// The same with an 8-bit format, whose literal text takes a byte a character in the image; its
// "%s" arguments are UTF-16 texts as in TextPoolAppend, "%a" ones 8-bit.
CHAR16 *TextPoolAppendAscii(TEXT_POOL *Pool, const CHAR8 *Format, ...);

// Appends one character: the same text, and the same allocation, as TextPoolAppend with a
// format of that character alone, without the format engine.
CHAR16 *TextPoolAppendCharacter(TEXT_POOL *Pool, CHAR16 Character);

// Appends Count UTF-16 characters (stored at any address, no NUL among them): the same text,
// and the same allocation, as TextPoolAppend with "%s" of them, without the format engine.
CHAR16 *TextPoolAppendText(TEXT_POOL *Pool, const VOID *Text, UINTN Count);
