#include "devicepath/to_text/text_pool.h"

#include "print/print.h"
#include "support/support.h"

CHAR16 *TextPoolAppend(TEXT_POOL *Pool, const CHAR16 *Format, ...) {
  if (TextPoolFailed(Pool)) return nullptr;

  va_list Arguments;
  va_start(Arguments, Format);
  va_list CountArguments;
  va_copy(CountArguments, Arguments);
  const UINTN Needed = PrintCore(
      nullptr, 0, PRINT_COUNT_ONLY | PRINT_WIDE_FORMAT | PRINT_WIDE_OUTPUT, Format, CountArguments);
  va_end(CountArguments);

  if ((Pool->Count + Needed) * 2 + 2 > Pool->Capacity) {
    // At least double, so a text built of many small appends is copied a bounded number of
    // times in all; never less than room for the new text and as much again.
    UINTN NewCapacity = (Pool->Count + 2 * Needed + 2) * 2;
    if (NewCapacity < 2 * Pool->Capacity) NewCapacity = 2 * Pool->Capacity;
    CHAR16 *Larger = (CHAR16 *)ReallocateBootPool(Pool->Count * 2, NewCapacity, Pool->Text);
    if (Larger == nullptr) {
      // The old buffer is still ours: release it and leave the pool visibly failed.
      if (Pool->Text != nullptr) FreeBootPool(Pool->Text);
      Pool->Text = nullptr;
      Pool->Count = 0;
      Pool->Capacity = TEXT_POOL_FAILED;
      va_end(Arguments);
      return nullptr;
    }
    Pool->Text = Larger;
    Pool->Capacity = NewCapacity;
  }

  // The engine refuses a buffer above its limit, so the room handed over is capped there; one
  // append is far shorter, its fields lying inside a node of at most 65,535 bytes.
  UINTN Room = (Pool->Capacity - 2 * Pool->Count) / 2;
  if (Room > TEXT_LENGTH_LIMIT) Room = TEXT_LENGTH_LIMIT;
  PrintCore(Pool->Text + Pool->Count, Room, PRINT_WIDE_FORMAT | PRINT_WIDE_OUTPUT, Format,
            Arguments);
  va_end(Arguments);
  Pool->Count += Needed;
  return Pool->Text;
}
