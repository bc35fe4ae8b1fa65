// Byte arrays in node texts: two hexadecimal digits per byte, in storage order, no separators.
#pragma once

#include "devicepath/to_text/text_pool.h"

VOID AppendHexBytes(TEXT_POOL *Pool, const UINT8 *Bytes, UINTN Count);
