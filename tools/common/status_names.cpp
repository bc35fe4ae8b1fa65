// SPDX-License-Identifier: MIT
#include "tools/common/status_names.h"

#include <cstdio>

#include "include/efi_status_names.h"
#include "print/print.h"

namespace {

struct STATUS_NAME {
  EFI_STATUS Status;
  const char *Name;
};

#define STATUS_OF_WARNING(Code) (EFI_STATUS)(Code)
#define STATUS_OF_ERROR(Code) EFIERR(Code)
// Kind is pasted onto STATUS_OF_, so each kind used in the list needs a macro of that name above.
#define NAME_ROW(Kind, Code, UefiName, Text) {STATUS_OF_##Kind(Code), UefiName},

const STATUS_NAME StatusNames[] = {EFI_STATUS_NAMES(NAME_ROW)};

}  // namespace

std::string StatusName(EFI_STATUS Status) {
  for (const STATUS_NAME &Entry : StatusNames) {
    // A row with a null name is passed over, so its status ends up as a number.
    if (Entry.Status == Status && Entry.Name != nullptr) return Entry.Name;
  }
  // "0x", sixteen digits and the terminator take 19 bytes.
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%016llX", (unsigned long long)Status);
  return Text;
}

std::string StatusText(EFI_STATUS Status) {
  CHAR8 Text[VALUE_TEXT_SIZE + 1] = {};
  PrintToBuffer(Text, sizeof Text, 0, "%r", Status);
  return reinterpret_cast<const char *>(Text);
}
