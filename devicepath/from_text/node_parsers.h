// SPDX-License-Identifier: MIT
// The parser of every keyword as NodeParsingTable publishes it, and the form the conversions
// call (through BuildNodeOfRow, with their builder) of each keyword with a parser of its own;
// declared from the kinds' list.
#pragma once

#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"
#include "devicepath/node_kinds.h"

#define DECLARE_PUBLISHED_PARSER(Keyword, Parser, ...) \
  EFI_DEVICE_PATH_PROTOCOL *EFIAPI Parser(CHAR16 *ParameterText);
#define DECLARE_BUILDER_PARSER(Parser) \
  EFI_DEVICE_PATH_PROTOCOL *Parser(NODE_BUILDER *Builder, CHAR16 *ParameterText);
#define DECLARE_OWN_PARSER(Keyword, Parser, Kind, Recipe) \
  ONLY_OWN_PARSER(Recipe, DECLARE_BUILDER_PARSER, Parser)
DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, DECLARE_PUBLISHED_PARSER, DECLARE_PUBLISHED_PARSER)
DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, DECLARE_OWN_PARSER, NO_NODE_ROW)
#undef DECLARE_PUBLISHED_PARSER
#undef DECLARE_BUILDER_PARSER
#undef DECLARE_OWN_PARSER
