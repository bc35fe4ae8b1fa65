// SPDX-License-Identifier: MIT
// A node's text written field by field, without the format engine: straight into the pool's
// room when it has room for the longest text a renderer of this kind writes, otherwise into a
// local text appended at the end. Either way the pool receives the same text, and makes the
// same allocations, as from one TextPoolAppend of it. Each writer gives, character for
// character, what the engine gives for the directive it names.
#pragma once

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/nodes/node_fields.h"
#include "devicepath/to_text/text_pool.h"

// u"0123456789ABCDEF": the format engine writes hexadecimal digits in upper case; the texts
// written without it match.
extern const CHAR16 UpperHexDigits[17];

// The longest text a renderer may write through one NODE_TEXT, NUL not counted.
#define NODE_TEXT_CHARACTERS ((UINTN)96)

struct NODE_TEXT {
  TEXT_POOL *Pool;
  CHAR16 *Start;
  CHAR16 *Position;
  CHAR16 Local[NODE_TEXT_CHARACTERS + 1];

  // Starts the text with Keyword (a NUL-terminated word, the one the parsers read) and "(".
  NODE_TEXT(TEXT_POOL *Pool, const CHAR16 *Keyword);
  // Writes the closing ")" and appends the text to the pool (once, as the last call).
  VOID Close();

  // The characters of a NUL-terminated word, its NUL not included.
  VOID Word(const CHAR16 *Text);
  VOID Word(const CHAR8 *Text);
  VOID Character(CHAR16 Text) { *Position++ = Text; }
  // "0x%x" and "0x%lx": 0x and the value's digits, no leading zeros.
  VOID Hex(UINT64 Value);
  // The same after a ",", for every field but the first.
  VOID NextHex(UINT64 Value);
  // "%0Nx" with N = Digits, for a value of at most Digits digits.
  VOID HexDigits(UINT64 Value, UINTN Digits);
  // "%u" and "%lu" (and "%d" of a value below 2^31).
  VOID Decimal(UINT64 Value);
  // "%g" of the 16 GUID bytes at Bytes (any address): the registry form without braces.
  VOID Guid(const UINT8 *Bytes);
};

// Not defined: a keyword that KeywordRow does not find fails to compile.
UINT8 KeywordNotInTheKindsList();

// The row of Keyword in NodeParsingTable, whose keywords the renderers share, found when
// compiling: a renderer's table holds this byte rather than a pointer and its relocation.
consteval UINT8 KeywordRow(const CHAR16 *Keyword) {
  for (UINTN Row = 0; Row < NODE_KEYWORD_COUNT; Row++) {
    const CHAR16 *Candidate = NodeKeywordDescriptions[Row].Keyword;
    UINTN Index = 0;
    while (Candidate[Index] != 0 && Candidate[Index] == Keyword[Index]) Index++;
    if (Candidate[Index] == Keyword[Index]) return (UINT8)Row;
  }
  return KeywordNotInTheKindsList();
}

// The keyword of a row KeywordRow gave.
inline const CHAR16 *RowKeyword(UINT8 Row) { return NodeParsingTable[Row].Keyword; }

// A node's integer field to be shown as "0x%x" (or "0x%lx"): its offset in the node and the
// log2 of its width, in one byte.
template <UINTN Offset, UINTN Size>
constexpr UINT32 HexFieldCode() {
  static_assert(Offset >= sizeof(EFI_DEVICE_PATH_PROTOCOL) && Offset < 64, "offset out of reach");
  static_assert(Size == 1 || Size == 2 || Size == 4 || Size == 8, "not an integer field");
  return (UINT32)(Offset << 2 | (Size == 1 ? 0 : Size == 2 ? 1 : Size == 4 ? 2 : 3));
}
#define HEX_FIELD(Layout, Field) (HexFieldCode<offsetof(Layout, Field), sizeof(Layout::Field)>())
// Up to four fields, in the order of the text.
constexpr UINT32 HexFields(UINT32 First, UINT32 Second = 0, UINT32 Third = 0, UINT32 Fourth = 0) {
  return First | Second << 8 | Third << 16 | Fourth << 24;
}

// Appends the keyword of KeywordRow, "(", the Fields of Node, each as "0x%x" of its value,
// separated by ",", and ")". Keyword and fields together stay within NODE_TEXT_CHARACTERS: four
// fields take at most 18 + 3 x 19 characters, which with the parentheses leaves 19 for a
// keyword, and narrower fields leave more (the longest keyword, 23 characters, has three short
// fields).
VOID AppendHexFieldsNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, UINT8 KeywordRow,
                         UINT32 Fields);
