// The growing UTF-16 text that every renderer appends to.
#pragma once

#include "uefi.h"

struct TEXT_POOL {
  CHAR16 *Text;    // NUL-terminated after every append; null before the first
  UINTN Count;     // characters, terminator not counted
  UINTN Capacity;  // bytes
};

// Format is a UTF-16 format of the print engine; the arguments follow, one per directive.
CHAR16 *TextPoolAppend(TEXT_POOL *Pool, const CHAR16 *Format, ...);
