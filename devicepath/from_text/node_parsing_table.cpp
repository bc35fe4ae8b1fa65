// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsing_table.h"

#include "devicepath/from_text/node_parsers.h"

// Keywords are compared whole: several begin with another keyword that does not stand first.

namespace {

#define PARSER_ROW(Keyword, Parser, ...) PARSER_ROW_##Parser,
enum PARSER_ROW : UINT8 { DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, PARSER_ROW, PARSER_ROW) };

}  // namespace

// A switch rather than a table of the parsers' addresses: the image then carries no pointer (and
// no relocation) per row, and each parser, called from here alone, can be compiled into it.
#define BUILD_NODE_CASE(Keyword, Parser, ...) \
  case PARSER_ROW_##Parser:                   \
    return Parser(Builder, ParameterText);
EFI_DEVICE_PATH_PROTOCOL *BuildNodeOfRow(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINTN Row) {
  switch (Row) { DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, BUILD_NODE_CASE, BUILD_NODE_CASE) }
  return nullptr;
}

namespace {

// The parser of Row on a builder of its own. Each published form only names its row: one
// shared body instead of a copy per keyword keeps the image small, and a row of one byte makes
// each form two bytes of code and a jump.
__attribute__((noinline)) EFI_DEVICE_PATH_PROTOCOL *ParseRowOnItsOwn(CHAR16 *ParameterText,
                                                                     UINT8 Row) {
  // Built on its own, the node lies in a pool block of its own, never in the builder; handed
  // over as an array of one, the builder is not taken by cppcheck for the node's storage.
  NODE_BUILDER Builder[1] = {};
  return BuildNodeOfRow(Builder, ParameterText, Row);
}

}  // namespace

// Each parser's published form builds its node on a builder of its own.
#define DEFINE_PUBLISHED_PARSER(Keyword, Parser, ...)              \
  EFI_DEVICE_PATH_PROTOCOL *EFIAPI Parser(CHAR16 *ParameterText) { \
    return ParseRowOnItsOwn(ParameterText, PARSER_ROW_##Parser);   \
  }
DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, DEFINE_PUBLISHED_PARSER, DEFINE_PUBLISHED_PARSER)

#define PUBLISHED_ROW(Keyword, Parser, ...) {Keyword, Parser},
extern "C" constexpr NODE_PARSING_ENTRY NodeParsingTable[NODE_PARSING_ROW_COUNT + 1] = {
    DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, PUBLISHED_ROW, PUBLISHED_ROW){nullptr, nullptr},
};

namespace {

// Keywords are found through buckets chosen by length and first and last letter; each bucket
// chains its rows in table order, so the first row that matches is the one a scan would find.
constexpr UINTN KEYWORD_BUCKET_COUNT = 128;
constexpr UINT8 NO_KEYWORD_ROW = NODE_PARSING_NO_ROW;
static_assert(NODE_PARSING_ROW_COUNT < NO_KEYWORD_ROW);

constexpr UINTN KeywordBucket(const CHAR16 *Name, UINTN Length) {
  return (Length * 7 + (UINTN)Name[0] * 3 + (UINTN)Name[Length - 1]) % KEYWORD_BUCKET_COUNT;
}

constexpr UINTN KeywordLength(const CHAR16 *Keyword) {
  UINTN Length = 0;
  while (Keyword[Length] != 0) Length++;
  return Length;
}

struct KEYWORD_INDEX {
  UINT8 First[KEYWORD_BUCKET_COUNT];   // first row of each bucket, or NO_KEYWORD_ROW
  UINT8 Next[NODE_PARSING_ROW_COUNT];  // the next row of the same bucket, or NO_KEYWORD_ROW
};

constexpr KEYWORD_INDEX BuildKeywordIndex() {
  KEYWORD_INDEX Index = {};
  for (UINT8 &Row : Index.First) Row = NO_KEYWORD_ROW;
  for (UINTN Row = NODE_PARSING_ROW_COUNT; Row-- > 0;) {
    const CHAR16 *Keyword = NodeParsingTable[Row].Keyword;
    const UINTN Bucket = KeywordBucket(Keyword, KeywordLength(Keyword));
    Index.Next[Row] = Index.First[Bucket];
    Index.First[Bucket] = (UINT8)Row;
  }
  return Index;
}

constexpr KEYWORD_INDEX KeywordIndex = BuildKeywordIndex();

// The first row whose keyword is the Length characters at Name, or NO_KEYWORD_ROW.
UINT8 FindKeywordRow(const CHAR16 *Name, UINTN Length) {
  if (Length == 0) return NO_KEYWORD_ROW;
  for (UINT8 Row = KeywordIndex.First[KeywordBucket(Name, Length)]; Row != NO_KEYWORD_ROW;
       Row = KeywordIndex.Next[Row]) {
    const CHAR16 *Keyword = NodeParsingTable[Row].Keyword;
    UINTN Index = 0;
    while (Index < Length && Keyword[Index] == Name[Index]) Index++;
    if (Index == Length && Keyword[Index] == 0) return Row;
  }
  return NO_KEYWORD_ROW;
}

}  // namespace

NODE_PARSER FindNodeParser(const CHAR16 *Name, UINTN Length) {
  const UINT8 Row = FindKeywordRow(Name, Length);
  return Row == NO_KEYWORD_ROW ? nullptr : NodeParsingTable[Row].Parser;
}

UINTN FindNodeParserRow(const CHAR16 *Name, UINTN Length) { return FindKeywordRow(Name, Length); }
