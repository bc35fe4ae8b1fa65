// SPDX-License-Identifier: MIT
#include "devicepath/to_text/text_pool.h"

#include "print/print.h"
#include "support/support.h"

namespace {

// Appends up to this many characters are written once, into the pool's room or into a local
// text, and need no count pass; a longer one is counted first.
constexpr UINTN LOCAL_TEXT_CHARACTERS = 256;

// The characters the engine may write at the end of the text, its NUL included. The engine
// refuses a buffer above its limit, so the room handed over is capped there; one append is far
// shorter, its fields lying inside a node of at most 65,535 bytes. Not for a failed pool; one
// without text has no capacity either.
UINTN RoomLeft(const TEXT_POOL *Pool) {
  const UINTN Room = (Pool->Capacity - 2 * Pool->Count) / 2;
  return Room > TEXT_LENGTH_LIMIT ? TEXT_LENGTH_LIMIT : Room;
}

// The room a node is taken to need: bytes of text per byte of the node, above what any kind
// writes on average.
constexpr UINTN NODE_TEXT_BYTES_PER_BYTE = 16;

// Moves the text and its NUL into a buffer of NewCapacity bytes; FALSE when there is none, the
// pool then failed, or with Keep as it was. The bytes past the NUL are left as they come: for a
// long text, clearing them cost as much memory traffic as writing the text itself.
BOOLEAN Enlarge(TEXT_POOL *Pool, UINTN NewCapacity, BOOLEAN Keep = FALSE) {
  CHAR16 *Larger =
      (CHAR16 *)ReallocateBootPool(Pool->Count * sizeof(CHAR16), NewCapacity, Pool->Text, FALSE);
  if (Larger == nullptr) {
    if (Keep) return FALSE;
    // The old buffer is still ours: release it and leave the pool visibly failed.
    if (Pool->Text != nullptr) FreeBootPool(Pool->Text);
    Pool->Text = nullptr;
    Pool->Count = 0;
    Pool->Capacity = TEXT_POOL_FAILED;
    return FALSE;
  }
  Larger[Pool->Count] = 0;
  Pool->Text = Larger;
  Pool->Capacity = NewCapacity;
  return TRUE;
}

// Makes room for Needed more characters and the NUL; FALSE when the pool has failed.
BOOLEAN MakeRoom(TEXT_POOL *Pool, UINTN Needed) {
  if ((Pool->Count + Needed) * 2 + 2 <= Pool->Capacity) return TRUE;
  // At least double, so a text built of many small appends is copied a bounded number of
  // times in all; never less than room for the new text and as much again.
  UINTN NewCapacity = (Pool->Count + 2 * Needed + 2) * 2;
  if (NewCapacity < 2 * Pool->Capacity) NewCapacity = 2 * Pool->Capacity;
  return Enlarge(Pool, NewCapacity);
}

// Appends the text of Format (UTF-16 or 8-bit by FormatFlags) and its Arguments.
CHAR16 *AppendFormatted(TEXT_POOL *Pool, UINTN FormatFlags, const VOID *Format, va_list Arguments) {
  if (TextPoolFailed(Pool)) return nullptr;

  const UINTN Flags = FormatFlags | PRINT_WIDE_OUTPUT;
  CHAR16 Local[LOCAL_TEXT_CHARACTERS];
  const UINTN Room = RoomLeft(Pool);
  const BOOLEAN InPool = Room >= LOCAL_TEXT_CHARACTERS ? TRUE : FALSE;
  CHAR16 *Target = InPool ? Pool->Text + Pool->Count : Local;
  const UINTN TargetSize = InPool ? Room : LOCAL_TEXT_CHARACTERS;
  va_list WriteArguments;
  va_copy(WriteArguments, Arguments);
  UINTN Needed = PrintCore(Target, TargetSize, Flags, Format, WriteArguments);
  va_end(WriteArguments);
  // A text that fills its target may have been cut: it is counted and written again.
  const BOOLEAN Whole = Needed + 1 < TargetSize ? TRUE : FALSE;
  if (Whole && InPool) {
    Pool->Count += Needed;
    return Pool->Text;
  }
  if (!Whole) {
    // A cut text written into the room is either written over whole below or left behind in
    // the old buffer, only the text before it being copied.
    va_list CountArguments;
    va_copy(CountArguments, Arguments);
    Needed = PrintCore(nullptr, 0, PRINT_COUNT_ONLY | Flags, Format, CountArguments);
    va_end(CountArguments);
  }

  if (!MakeRoom(Pool, Needed)) return nullptr;
  if (!Whole) {
    PrintCore(Pool->Text + Pool->Count, RoomLeft(Pool), Flags, Format, Arguments);
  } else {
    // Its NUL too.
    CopyBytes(Pool->Text + Pool->Count, Local, (Needed + 1) * sizeof(CHAR16));
  }
  Pool->Count += Needed;
  return Pool->Text;
}

}  // namespace

CHAR16 *TextPoolAppend(TEXT_POOL *Pool, const CHAR16 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  CHAR16 *Text = AppendFormatted(Pool, PRINT_WIDE_FORMAT, Format, Arguments);
  va_end(Arguments);
  return Text;
}

CHAR16 *TextPoolAppendAscii(TEXT_POOL *Pool, const CHAR8 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  CHAR16 *Text = AppendFormatted(Pool, 0, Format, Arguments);
  va_end(Arguments);
  return Text;
}

CHAR16 *TextPoolAppendCharacter(TEXT_POOL *Pool, CHAR16 Character) {
  return TextPoolAppendText(Pool, &Character, 1);
}

CHAR16 *TextPoolAppendText(TEXT_POOL *Pool, const VOID *Text, UINTN Count) {
  if (TextPoolFailed(Pool) || !MakeRoom(Pool, Count)) return nullptr;
  CHAR16 *End = (CHAR16 *)CopyBytes(Pool->Text + Pool->Count, Text, Count * sizeof(CHAR16));
  End[Count] = 0;
  Pool->Count += Count;
  return Pool->Text;
}

VOID TextPoolReserve(TEXT_POOL *Pool, UINTN Characters) {
  // Only a pool without text and not failed has no capacity.
  if (Pool->Capacity == 0) Enlarge(Pool, (Characters + 1) * sizeof(CHAR16));
}

// Smaller pools double: their text is too short to project from.
VOID TextPoolProjectLargeGrowth(TEXT_POOL *Pool, UINTN Done, UINTN Total, UINTN Next) {
  const UINTN Capacity = Pool->Capacity;
  const UINTN Used = Pool->Count * sizeof(CHAR16);
  const UINTN Wanted = Used + Next * NODE_TEXT_BYTES_PER_BYTE;
  // A pool without text is below the size; a failed one's capacity holds anything.
  if (Capacity < TEXT_POOL_PROJECTED_GROWTH_FROM || Wanted <= Capacity) return;
  // A product past 64 bits (a text and an input of over 4 GiB each) wraps: the step is then
  // not the projected one but still within the bounds below, never below the buffer.
  UINTN Projected = Used * Total / Done;
  // A projection the buffer holds is left to the ordinary growth, so that every step is by more
  // than the sixteenth added (growth stays geometric when the text per byte creeps up).
  if (Projected <= Capacity) return;
  Projected += Projected / 16;
  // A projection from a short text may be far off: one of more than 64 times the buffer is cut
  // to 32 times, so that a text that does reach it has then outgrown the new buffer twice over
  // and its next step's old buffer is about half the final text.
  if (Projected > 64 * Capacity) Projected = 32 * Capacity;
  Enlarge(Pool, Projected, TRUE);
}

VOID TextPoolShorten(TEXT_POOL *Pool, UINTN Count) {
  if (Pool->Text == nullptr || Count >= Pool->Count) return;
  ZeroBytes(Pool->Text + Count, (Pool->Count - Count) * sizeof(CHAR16));
  Pool->Count = Count;
}
