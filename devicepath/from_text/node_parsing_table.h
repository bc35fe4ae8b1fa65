// SPDX-License-Identifier: MIT
// The keyword table: device path node text keyword to parser.
#pragma once

#include "devicepath/from_text/node_builder.h"
#include "devicepath/node_kinds.h"

// ParameterText: the writable text between the keyword's parentheses, never null.
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *NODE_PARSER)(CHAR16 *ParameterText);

struct NODE_PARSING_ENTRY {
  const CHAR16 *Keyword;
  NODE_PARSER Parser;
};

// One row per keyword of devicepath/node_kinds.h.
#define NODE_PARSING_ROW_COUNT NODE_KEYWORD_COUNT

// The keywords in the order of the kinds' list, and a null row.
extern "C" const NODE_PARSING_ENTRY NodeParsingTable[NODE_PARSING_ROW_COUNT + 1];

// The parser of the first row whose keyword equals the Length characters at Name in full,
// letter case included, found through a precomputed index; null when there is none.
NODE_PARSER FindNodeParser(const CHAR16 *Name, UINTN Length);
// As FindNodeParser, the row of that parser for the conversions, which build its node on their
// own builder with BuildNodeOfRow; NODE_PARSING_NO_ROW when there is none.
#define NODE_PARSING_NO_ROW 0xFFu
UINTN FindNodeParserRow(const CHAR16 *Name, UINTN Length);
// The node the parser of Row builds from ParameterText on Builder; null for a row past the table.
EFI_DEVICE_PATH_PROTOCOL *BuildNodeOfRow(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINTN Row);
