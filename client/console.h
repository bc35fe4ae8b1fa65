// SPDX-License-Identifier: MIT
// Console output of the check application: formatted lines through the system table's ConOut.
#pragma once

#include "include/uefi.h"

VOID ConsoleStart(EFI_SYSTEM_TABLE *SystemTable);

// Formats with the project's format engine (UTF-16 format, every argument one 64-bit slot) and
// writes the text; "\n" comes out as CR LF.
VOID Say(const CHAR16 *Format, ...);

// Writes Text as it is, however long.
VOID SayText(const CHAR16 *Text);
