#include "print/value_renderings.h"

#include "include/unaligned_access.h"

// Fields are read byte by byte: the GUIDs and times handed in often sit inside byte-packed
// device path nodes.

const CHAR8 *RenderGuidText(CHAR8 *ValueText, const EFI_GUID *Guid) {
  if (Guid == nullptr) return "<null guid>";
  const UINT8 *Bytes = (const UINT8 *)Guid;
  PrintToBuffer(ValueText, VALUE_TEXT_SIZE, 0, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                (UINT64)ReadUnaligned32(Bytes), (UINT64)ReadUnaligned16(Bytes + 4),
                (UINT64)ReadUnaligned16(Bytes + 6), (UINT64)Bytes[8], (UINT64)Bytes[9],
                (UINT64)Bytes[10], (UINT64)Bytes[11], (UINT64)Bytes[12], (UINT64)Bytes[13],
                (UINT64)Bytes[14], (UINT64)Bytes[15]);
  return ValueText;
}

const CHAR8 *RenderTimeText(CHAR8 *ValueText, const EFI_TIME *Time) {
  if (Time == nullptr) return "<null time>";
  const UINT8 *Bytes = (const UINT8 *)Time;
  PrintToBuffer(ValueText, VALUE_TEXT_SIZE, 0, "%02d/%02d/%04d  %02d:%02d",
                (UINT64)Bytes[offsetof(EFI_TIME, Month)], (UINT64)Bytes[offsetof(EFI_TIME, Day)],
                (UINT64)ReadUnaligned16(Bytes + offsetof(EFI_TIME, Year)),
                (UINT64)Bytes[offsetof(EFI_TIME, Hour)], (UINT64)Bytes[offsetof(EFI_TIME, Minute)]);
  return ValueText;
}

const CHAR8 *RenderStatusText(CHAR8 *ValueText, EFI_STATUS Status) {
  const UINT64 Code = Status & ~EFI_ERROR_BIT;
  if (EFI_ERROR(Status)) {
    if (Code >= 1 && Code <= 33) return ErrorStatusNames[Code];
  } else if (Code <= 5) {
    return WarningStatusNames[Code];
  }
  PrintToBuffer(ValueText, VALUE_TEXT_SIZE, 0, "%08X", (UINT64)Status);
  return ValueText;
}
