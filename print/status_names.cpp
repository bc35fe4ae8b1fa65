// SPDX-License-Identifier: MIT
#include "include/efi_status_names.h"
#include "print/value_renderings.h"

// Positions are the codes: each kind runs without a gap from its first code.
#define WARNING_TEXT(Kind, Code, UefiName, Text) WARNING_TEXT_##Kind(Text)
#define WARNING_TEXT_WARNING(Text) Text,
#define WARNING_TEXT_ERROR(Text)
#define ERROR_TEXT(Kind, Code, UefiName, Text) ERROR_TEXT_##Kind(Text)
#define ERROR_TEXT_WARNING(Text)
#define ERROR_TEXT_ERROR(Text) Text,

const CHAR8 *const WarningStatusNames[6] = {EFI_STATUS_NAMES(WARNING_TEXT)};

const CHAR8 *const ErrorStatusNames[34] = {nullptr, EFI_STATUS_NAMES(ERROR_TEXT)};
