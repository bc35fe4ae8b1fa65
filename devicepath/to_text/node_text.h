// SPDX-License-Identifier: MIT
// A node's text written field by field, without the format engine: straight into the pool's
// room when it has room for the longest text a renderer of this kind writes, otherwise into a
// local text appended at the end. Either way the pool receives the same text, and makes the
// same allocations, as from one TextPoolAppend of it. Each writer gives, character for
// character, what the engine gives for the directive it names.
#pragma once

#include "devicepath/to_text/text_pool.h"

// The longest text a renderer may write through one NODE_TEXT, NUL not counted.
#define NODE_TEXT_CHARACTERS ((UINTN)96)

struct NODE_TEXT {
  TEXT_POOL *Pool;
  CHAR16 *Start;
  CHAR16 *Position;
  CHAR16 Local[NODE_TEXT_CHARACTERS + 1];

  // Starts the text with Keyword (a NUL-terminated word, its "(" included).
  NODE_TEXT(TEXT_POOL *Pool, const CHAR16 *Keyword);
  // Writes the closing ")" and appends the text to the pool (once, as the last call).
  VOID Close();

  // The characters of a NUL-terminated word, its NUL not included.
  VOID Word(const CHAR16 *Text);
  VOID Character(CHAR16 Text) { *Position++ = Text; }
  // "0x%x" and "0x%lx": 0x and the value's digits, no leading zeros.
  VOID Hex(UINT64 Value);
  // The same after a ",", for every field but the first.
  VOID NextHex(UINT64 Value);
  // "%0Nx" with N = Digits, for a value of at most Digits digits.
  VOID HexDigits(UINT64 Value, UINTN Digits);
  // "%u" and "%lu" (and "%d" of a value below 2^31).
  VOID Decimal(UINT64 Value);
  // "%g" of the 16 GUID bytes at Bytes (any address), by the engine's own GUID rendering.
  VOID Guid(const UINT8 *Bytes);
};
