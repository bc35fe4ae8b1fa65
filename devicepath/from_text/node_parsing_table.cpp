// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsing_table.h"

#include "devicepath/from_text/node_parsers.h"

#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_recipes.h"

// Keywords are compared whole: several begin with another keyword that does not stand first.

namespace {

#define PARSER_ROW(Keyword, Parser, ...) PARSER_ROW_##Parser,
enum PARSER_ROW : UINT8 { DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, PARSER_ROW, PARSER_ROW) };

// Each keyword with a parser of its own is a case of BuildNodeOfRow after the shared bodies.
#define OWN_BODY_ENUMERATOR(Parser) OWN_BODY_##Parser,
#define OWN_BODY_ROW(Keyword, Parser, Kind, Recipe) \
  ONLY_OWN_PARSER(Recipe, OWN_BODY_ENUMERATOR, Parser)
enum OWN_BODY : UINT8 {
  LAST_SHARED_BODY = OWN_PARSER_BODY - 1,
  DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, OWN_BODY_ROW, NO_NODE_ROW) OWN_BODY_END
};

// Each row's recipe as the list spells it, with the kind's type and subtype for the bodies
// that take them.
struct ROW_RECIPE_SOURCE {
  NODE_RECIPE_SOURCE Recipe;
  UINT8 Type;
  UINT8 SubType;
  UINT16 Length;
};
#define RECIPE_SOURCE_ROW(Keyword, Parser, Kind, Recipe) \
  {Recipe, NodeKindDescriptions[NODE_KIND_##Kind].Type,  \
   NodeKindDescriptions[NODE_KIND_##Kind].SubType,       \
   NodeKindDescriptions[NODE_KIND_##Kind].LayoutSize},
#define GENERIC_RECIPE_SOURCE_ROW(Keyword, Parser, Type) \
  {{GENERIC_NODE_BODY, nullptr, 0, nullptr, nullptr}, Type, 0, 0},
constexpr ROW_RECIPE_SOURCE RecipeSources[] = {
    DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, RECIPE_SOURCE_ROW, GENERIC_RECIPE_SOURCE_ROW)};
static_assert(sizeof(RecipeSources) / sizeof(RecipeSources[0]) == NODE_PARSING_ROW_COUNT);

// What BuildNodeOfRow reads of a row: its body and one byte, the body's value itself (a node
// type) or the index of it in a table beside the rows.
struct NODE_RECIPE {
  UINT8 Body;
  UINT8 Argument;
};

constexpr BOOLEAN TakesValue(NODE_RECIPE_BODY Body) {
  return Body == PNP_NODE_BODY || Body == USB_CLASS_BODY || Body == VENDOR_NODE_BODY;
}

// The fields a FIELD_NODE lists.
constexpr UINTN FieldCount(const FIELD_NODE &Node) {
  UINTN Count = 0;
  while (Count < FIELD_NODE_FIELDS && Node.Fields[Count].Size != 0) Count++;
  return Count;
}

// The first row before Row with the same FIELD_NODE, or Row.
constexpr UINTN FirstRowOfFields(UINTN Row) {
  for (UINTN Earlier = 0; Earlier < Row; Earlier++) {
    if (RecipeSources[Earlier].Recipe.Fields == RecipeSources[Row].Recipe.Fields) return Earlier;
  }
  return Row;
}

enum RECIPE_TABLE { NUMBER_TABLE, VALUE_TABLE, FIELD_HEAD_TABLE, FIELD_TABLE, GUID_TABLE };

constexpr UINTN RecipeTableLength(RECIPE_TABLE Table) {
  UINTN Count = 0;
  for (UINTN Row = 0; Row < NODE_PARSING_ROW_COUNT; Row++) {
    const NODE_RECIPE_SOURCE &Recipe = RecipeSources[Row].Recipe;
    if (Table == NUMBER_TABLE) Count += Recipe.Body == NUMBER_NODE_BODY;
    if (Table == VALUE_TABLE) Count += TakesValue(Recipe.Body);
    if (Table == FIELD_HEAD_TABLE) Count += Recipe.Body == FIELDS_BODY;
    if (Table == FIELD_TABLE && Recipe.Body == FIELDS_BODY && FirstRowOfFields(Row) == Row) {
      Count += FieldCount(*Recipe.Fields);
    }
    if (Table == GUID_TABLE) Count += Recipe.Guid != nullptr;
  }
  return Count;
}

struct NODE_RECIPE_TABLES {
  NODE_RECIPE Rows[NODE_PARSING_ROW_COUNT];
  NUMBER_NODE Numbers[RecipeTableLength(NUMBER_TABLE)];
  UINT32 Values[RecipeTableLength(VALUE_TABLE)];
  FIELD_NODE_HEAD FieldHeads[RecipeTableLength(FIELD_HEAD_TABLE)];
  NODE_FIELD Fields[RecipeTableLength(FIELD_TABLE)];
  EFI_GUID Guids[RecipeTableLength(GUID_TABLE)];
};

constexpr NODE_RECIPE_TABLES BuildRecipeTables() {
  NODE_RECIPE_TABLES Tables = {};
  UINTN Numbers = 0;
  UINTN Values = 0;
  UINTN FieldHeads = 0;
  UINTN Fields = 0;
  UINTN Guids = 0;
  // The own parsers' cases follow the list, as their enumerators do.
  UINTN OwnBody = LAST_SHARED_BODY + 1;
  for (UINTN Row = 0; Row < NODE_PARSING_ROW_COUNT; Row++) {
    const ROW_RECIPE_SOURCE &Source = RecipeSources[Row];
    const NODE_RECIPE_BODY Body = Source.Recipe.Body;
    UINTN Argument = 0;
    if (Body == NUMBER_NODE_BODY) {
      Tables.Numbers[Numbers] = *Source.Recipe.Numbers;
      Argument = Numbers++;
    } else if (TakesValue(Body)) {
      Tables.Values[Values] = Body == VENDOR_NODE_BODY
                                  ? (UINT32)Source.Type | (UINT32)Source.SubType << 8
                                  : Source.Recipe.Value;
      Argument = Values++;
    } else if (Body == FIELDS_BODY) {
      const FIELD_NODE &Node = *Source.Recipe.Fields;
      const UINTN Length = Node.Length != 0 ? Node.Length : Source.Length;
      FIELD_NODE_HEAD Head = {
          Source.Type, Source.SubType, (UINT8)Length, 0, (UINT8)FieldCount(Node), 0, 0};
      const UINTN First = FirstRowOfFields(Row);
      if (First == Row) {
        Head.FirstField = (UINT8)Fields;
        for (UINTN Field = 0; Field < Head.FieldCount; Field++)
          Tables.Fields[Fields++] = Node.Fields[Field];
      } else {
        Head.FirstField = Tables.FieldHeads[Tables.Rows[First].Argument].FirstField;
      }
      for (UINTN Field = 0; Field < Head.FieldCount; Field++) {
        const NODE_FIELD &Each = Node.Fields[Field];
        const UINTN Taken = Each.Conversion == FIELD_FIXED_GUID     ? 0
                            : Each.Conversion == FIELD_SAS_TOPOLOGY ? Each.Parameter + 4
                                                                    : Each.Parameter + 1;
        if (Taken > Head.ParameterCount) Head.ParameterCount = (UINT8)Taken;
      }
      if (Source.Recipe.Guid != nullptr) {
        Tables.Guids[Guids] = *Source.Recipe.Guid;
        Head.Guid = (UINT8)Guids++;
      }
      Tables.FieldHeads[FieldHeads] = Head;
      Argument = FieldHeads++;
    } else if (Body == GENERIC_NODE_BODY) {
      Argument = Source.Type;
    }
    Tables.Rows[Row] = {(UINT8)(Body == OWN_PARSER_BODY ? OwnBody++ : Body), (UINT8)Argument};
  }
  return Tables;
}

constexpr NODE_RECIPE_TABLES RecipeTables = BuildRecipeTables();

constexpr UINTN CountOwnParsers() {
  UINTN Count = 0;
  for (const ROW_RECIPE_SOURCE &Row : RecipeSources) Count += Row.Recipe.Body == OWN_PARSER_BODY;
  return Count;
}
static_assert(LAST_SHARED_BODY + 1 + CountOwnParsers() == OWN_BODY_END,
              "every row of OWN_PARSER has its case, in the order of the list");

// Every field lies inside its node, and a FIELD_NODE's parameters fit ParseFieldNode's split.
constexpr BOOLEAN FieldNodesFit() {
  for (const FIELD_NODE_HEAD &Head : RecipeTables.FieldHeads) {
    if (Head.ParameterCount > FIELD_NODE_PARAMETERS) return FALSE;
    for (UINTN Field = Head.FirstField; Field < Head.FirstField + Head.FieldCount; Field++) {
      const NODE_FIELD &Each = RecipeTables.Fields[Field];
      if (Each.Offset < sizeof(EFI_DEVICE_PATH_PROTOCOL) || Each.Offset + Each.Size > Head.Length)
        return FALSE;
      const BOOLEAN Whole = Each.Conversion == FIELD_GUID || Each.Conversion == FIELD_FIXED_GUID;
      if (Whole != (Each.Size == sizeof(EFI_GUID)) && Each.Conversion != FIELD_HEX_BYTES)
        return FALSE;
      if (Each.Conversion == FIELD_REVERSED && Each.Size != sizeof(UINT64)) return FALSE;
    }
  }
  return TRUE;
}
static_assert(FieldNodesFit());

}  // namespace

// A switch rather than a table of the parsers' addresses: the image then carries no pointer (and
// no relocation) per row, and each parser, called from here alone, can be compiled into it. The
// keywords of a shared body are one case of it and a row of data each.
#define OWN_PARSER_CASE(Parser) \
  case OWN_BODY_##Parser:       \
    return Parser(Builder, ParameterText);
#define BUILD_OWN_NODE_CASE(Keyword, Parser, Kind, Recipe) \
  ONLY_OWN_PARSER(Recipe, OWN_PARSER_CASE, Parser)
EFI_DEVICE_PATH_PROTOCOL *BuildNodeOfRow(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINTN Row) {
  if (Row >= NODE_PARSING_ROW_COUNT) return nullptr;
  const NODE_RECIPE Recipe = RecipeTables.Rows[Row];
  const UINT8 Argument = Recipe.Argument;
  switch (Recipe.Body) {
    case NUMBER_NODE_BODY:
      return ParseNumberNode(Builder, ParameterText, RecipeTables.Numbers[Argument]);
    case PNP_NODE_BODY:
      return ParsePnpAcpiNode(Builder, ParameterText, RecipeTables.Values[Argument]);
    case GENERIC_NODE_BODY:
      return ParseGenericRow(Builder, ParameterText, Argument);
    case VENDOR_NODE_BODY: {
      const UINT32 Value = RecipeTables.Values[Argument];
      return ParseVendorNode(Builder, ParameterText, (UINT8)Value, (UINT8)(Value >> 8));
    }
    case USB_CLASS_BODY: {
      const UINT32 Value = RecipeTables.Values[Argument];
      return ParseUsbClassNode(
          Builder, ParameterText,
          {(UINT8)Value, (UINT8)(Value >> 8), (UINT8)(Value >> 16), (UINT8)(Value >> 24)});
    }
    case FIELDS_BODY:
      return ParseFieldNode(Builder, ParameterText, RecipeTables.FieldHeads[Argument],
                            RecipeTables.Fields, RecipeTables.Guids);
      DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, BUILD_OWN_NODE_CASE, NO_NODE_ROW)
    default:
      return nullptr;
  }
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
