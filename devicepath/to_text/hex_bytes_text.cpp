// SPDX-License-Identifier: MIT
#include "devicepath/to_text/hex_bytes_text.h"

namespace {

// The format engine writes hexadecimal digits in upper case; these texts match it.
constexpr CHAR16 HexDigits[] = u"0123456789ABCDEF";

}  // namespace

CHAR16 *HexBytesText(CHAR16 *Text, const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    Text[2 * Index] = HexDigits[Bytes[Index] >> 4];
    Text[2 * Index + 1] = HexDigits[Bytes[Index] & 0x0F];
  }
  Text[2 * Count] = 0;
  return Text;
}

VOID AppendHexBytes(TEXT_POOL *Pool, const UINT8 *Bytes, UINTN Count) {
  CHAR16 Text[2 * HEX_TEXT_CHUNK_BYTES + 1];
  for (UINTN Done = 0; Done < Count;) {
    const UINTN Chunk =
        Count - Done < HEX_TEXT_CHUNK_BYTES ? Count - Done : (UINTN)HEX_TEXT_CHUNK_BYTES;
    TextPoolAppend(Pool, u"%s", HexBytesText(Text, Bytes + Done, Chunk));
    Done += Chunk;
  }
}
