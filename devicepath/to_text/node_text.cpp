// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_text.h"

#include "include/unaligned_access.h"

constexpr CHAR16 UpperHexDigits[17] = u"0123456789ABCDEF";

NODE_TEXT::NODE_TEXT(TEXT_POOL *Pool, const CHAR16 *Keyword) : Pool(Pool) {
  // A failed pool has no text, so its writes go to the local text, and its append is refused.
  const BOOLEAN InPool =
      Pool->Text != nullptr && Pool->Capacity - 2 * Pool->Count >= 2 * (NODE_TEXT_CHARACTERS + 1)
          ? TRUE
          : FALSE;
  // The local text is written only when the pool lacks the room; it starts empty.
  Local[0] = 0;
  Start = InPool ? Pool->Text + Pool->Count : Local;
  Position = Start;
  Word(Keyword);
  *Position++ = u'(';
}

VOID NODE_TEXT::Close() {
  // The NUL too, within the NODE_TEXT_CHARACTERS + 1 either text has.
  Position[0] = u')';
  Position[1] = 0;
  const UINTN Count = (UINTN)(++Position - Start);
  if (Start == Local) {
    TextPoolAppendText(Pool, Local, Count);
    return;
  }
  Pool->Count += Count;
}

VOID NODE_TEXT::Word(const CHAR16 *Text) {
  while (*Text != 0) *Position++ = *Text++;
}

VOID NODE_TEXT::Word(const CHAR8 *Text) {
  while (*Text != 0) *Position++ = (UINT8)*Text++;
}

VOID NODE_TEXT::Hex(UINT64 Value) {
  *Position++ = u'0';
  *Position++ = u'x';
  HexDigits(Value, Value == 0 ? 1 : (UINTN)(67 - __builtin_clzll(Value)) / 4);
}

VOID NODE_TEXT::NextHex(UINT64 Value) {
  *Position++ = u',';
  Hex(Value);
}

VOID NODE_TEXT::HexDigits(UINT64 Value, UINTN Digits) {
  for (UINTN Index = Digits; Index > 0; Index--) {
    Position[Index - 1] = UpperHexDigits[Value & 0xF];
    Value >>= 4;
  }
  Position += Digits;
}

VOID NODE_TEXT::Decimal(UINT64 Value) {
  CHAR16 Reversed[20];
  UINTN Count = 0;
  do {
    Reversed[Count++] = (CHAR16)(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  while (Count > 0) *Position++ = Reversed[--Count];
}

VOID NODE_TEXT::Guid(const UINT8 *Bytes) {
  // %08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x of Data1, Data2, Data3 and Data4's bytes.
  HexDigits(ReadUnaligned32(Bytes), 8);
  *Position++ = u'-';
  HexDigits(ReadUnaligned16(Bytes + 4), 4);
  *Position++ = u'-';
  HexDigits(ReadUnaligned16(Bytes + 6), 4);
  *Position++ = u'-';
  HexDigits((UINT64)Bytes[8] << 8 | Bytes[9], 4);
  *Position++ = u'-';
  UINT64 Node = 0;
  for (UINTN Index = 10; Index < 16; Index++) Node = Node << 8 | Bytes[Index];
  HexDigits(Node, 12);
}

VOID AppendHexFieldsNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, UINT8 KeywordRow,
                         UINT32 Fields) {
  // Within NODE_TEXT_CHARACTERS for the keywords and fields the callers give (see above).
  NODE_TEXT Text(Pool, RowKeyword(KeywordRow));
  for (UINT32 Field = Fields; Field != 0; Field >>= 8) {
    // The field's bytes, little-endian, at any address.
    const UINT8 *At = NodeAddress(Node) + ((Field & 0xFF) >> 2);
    const UINT64 Value = (Field & 3) == 0   ? *At
                         : (Field & 3) == 1 ? ReadUnaligned16(At)
                         : (Field & 3) == 2 ? ReadUnaligned32(At)
                                            : ReadUnaligned64(At);
    if (Field != Fields) Text.Character(u',');
    Text.Hex(Value);
  }
  Text.Close();
}
