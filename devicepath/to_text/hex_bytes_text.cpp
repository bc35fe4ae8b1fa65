#include "devicepath/to_text/hex_bytes_text.h"

VOID AppendHexBytes(TEXT_POOL *Pool, const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) TextPoolAppend(Pool, u"%02x", (UINTN)Bytes[Index]);
}
