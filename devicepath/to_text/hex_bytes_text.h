// Byte arrays in node texts: two hexadecimal digits per byte, in storage order, no separators.
#pragma once

#include "devicepath/to_text/text_pool.h"

// Bytes written into a local text for one append at a time.
#define HEX_TEXT_CHUNK_BYTES 64

// Stores the 2 * Count digits of Bytes and a NUL at Text; returns Text.
CHAR16 *HexBytesText(CHAR16 *Text, const UINT8 *Bytes, UINTN Count);

// Appends the digits of Count bytes, up to HEX_TEXT_CHUNK_BYTES bytes per append.
VOID AppendHexBytes(TEXT_POOL *Pool, const UINT8 *Bytes, UINTN Count);
