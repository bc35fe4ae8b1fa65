// SPDX-License-Identifier: MIT
#include "client/console.h"

#include "print/print.h"

namespace {

EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Console = nullptr;

// Longer lines are cut; texts of unknown length go through SayText.
#define CONSOLE_LINE_CHARACTERS 256

}  // namespace

VOID ConsoleStart(EFI_SYSTEM_TABLE *SystemTable) { Console = SystemTable->ConOut; }

VOID Say(const CHAR16 *Format, ...) {
  CHAR16 Line[CONSOLE_LINE_CHARACTERS];
  va_list Arguments;
  va_start(Arguments, Format);
  PrintCore(Line, CONSOLE_LINE_CHARACTERS, PRINT_WIDE_OUTPUT | PRINT_WIDE_FORMAT, Format,
            Arguments);
  va_end(Arguments);
  SayText(Line);
}

VOID SayText(const CHAR16 *Text) {
  if (Console != nullptr) Console->OutputString(Console, Text);
}
