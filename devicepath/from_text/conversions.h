// SPDX-License-Identifier: MIT
// Parameter splitting and the text-to-number, address, GUID and byte-string conversions that
// every node parser uses.
#pragma once

#include "include/uefi.h"

UINTN HexDigitValue(CHAR16 Character);
EFI_STATUS DecimalTextToUintn(const CHAR16 *Text, const CHAR16 **End, UINTN *Value);
EFI_STATUS HexTextToUintn(const CHAR16 *Text, const CHAR16 **End, UINTN *Value);
UINT64 HexTextToUint64(const CHAR16 *Text);
UINTN TextToUintn(const CHAR16 *Text);
// How a number parameter fits: blanks around one whole decimal number, or hexadecimal after
// "0x", no larger than Maximum. An empty text fits (a parameter left out).
enum NUMBER_TEXT_FIT : UINT8 { NUMBER_FITS, NUMBER_TOO_LARGE, NUMBER_MALFORMED };
NUMBER_TEXT_FIT NumberTextFit(const CHAR16 *Text, UINT64 Maximum);
VOID TextToUint64(const CHAR16 *Text, UINT64 *Value);
// TextToUint64 as a value, for filling a node field in one step.
inline UINT64 TextToUint64Value(const CHAR16 *Text) {
  UINT64 Value;
  TextToUint64(Text, &Value);
  return Value;
}
EFI_STATUS TextToIpv4Address(const CHAR16 *Text, UINT8 *Address);
EFI_STATUS TextToIpv6Address(const CHAR16 *Text, UINT8 *Address);
EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid);
// TextToGuid into the 16 bytes at Guid, which may lie at any address (a node's field).
EFI_STATUS TextToGuidBytes(const CHAR16 *Text, VOID *Guid);
EFI_STATUS HexTextToBytes(const CHAR16 *Text, UINTN Length, UINT8 *Buffer, UINTN BufferSize);
CHAR16 *NextParameter(CHAR16 **Cursor);
// As NextParameter, for a list whose parameters are separated by Separator, a character above
// ")" (a comma, a hyphen).
CHAR16 *NextSeparatedParameter(CHAR16 **Cursor, CHAR16 Separator);
