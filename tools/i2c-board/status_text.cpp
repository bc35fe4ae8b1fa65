/*
 * Formats a status through the driver's PrintToBuffer with %r, into a local buffer.
 */
#include "tools/i2c-board/status_text.h"

#include "print/print.h"

std::string StatusText(EFI_STATUS Status) {
  CHAR8 Text[VALUE_TEXT_SIZE + 1] = {};
  PrintToBuffer(Text, sizeof Text, 0, "%r", Status);
  return reinterpret_cast<const char *>(Text);
}
