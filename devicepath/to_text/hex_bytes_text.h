// SPDX-License-Identifier: MIT
// Byte arrays in node texts: two hexadecimal digits per byte, in storage order, no separators.
#pragma once

#include "devicepath/to_text/text_pool.h"

// Bytes written into a local text for one append at a time.
#define HEX_TEXT_CHUNK_BYTES 64

// Stores the 2 * Count digits of Bytes and a NUL at Text; returns Text.
CHAR16 *HexBytesText(CHAR16 *Text, const UINT8 *Bytes, UINTN Count);

// The digits of a byte array field, in a text of its own size.
template <UINTN Size>
struct HEX_FIELD_TEXT {
  CHAR16 Text[2 * Size + 1];
};

template <UINTN Size>
HEX_FIELD_TEXT<Size> HexFieldText(const UINT8 *Bytes) {
  HEX_FIELD_TEXT<Size> Digits = {};
  HexBytesText(Digits.Text, Bytes, Size);
  return Digits;
}

// The digits of the array Field of Node, as a text that lasts to the end of the statement.
#define NODE_FIELD_HEX(Node, Layout, Field) \
  (HexFieldText<sizeof(Layout::Field)>(NODE_FIELD_ADDRESS(Node, Layout, Field)).Text)

// Appends the digits of Count bytes, up to HEX_TEXT_CHUNK_BYTES bytes per append.
VOID AppendHexBytes(TEXT_POOL *Pool, const UINT8 *Bytes, UINTN Count);
