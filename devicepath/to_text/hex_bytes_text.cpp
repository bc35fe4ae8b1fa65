// SPDX-License-Identifier: MIT
#include "devicepath/to_text/hex_bytes_text.h"

#include "devicepath/to_text/node_text.h"

// Converts bytes to digits, high half first, either into a caller's buffer of 2 * Count + 1
// characters or piecewise into a pool through a fixed local buffer.
CHAR16 *HexBytesText(CHAR16 *Text, const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    Text[2 * Index] = UpperHexDigits[Bytes[Index] >> 4];
    Text[2 * Index + 1] = UpperHexDigits[Bytes[Index] & 0x0F];
  }
  Text[2 * Count] = 0;
  return Text;
}

VOID AppendHexBytes(TEXT_POOL *Pool, const UINT8 *Bytes, UINTN Count) {
  CHAR16 Text[2 * HEX_TEXT_CHUNK_BYTES + 1];
  // 150 bytes go out as 64, 64 and 22; a Count of 0 appends nothing.
  for (UINTN Done = 0; Done < Count;) {
    const UINTN Chunk =
        Count - Done < HEX_TEXT_CHUNK_BYTES ? Count - Done : (UINTN)HEX_TEXT_CHUNK_BYTES;
    TextPoolAppendText(Pool, HexBytesText(Text, Bytes + Done, Chunk), 2 * Chunk);
    Done += Chunk;
  }
}
