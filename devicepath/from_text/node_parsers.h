// SPDX-License-Identifier: MIT
// The parser of every keyword, both forms, declared from the kinds' list.
#pragma once

#include "devicepath/from_text/node_builder.h"
#include "devicepath/node_kinds.h"

#define DECLARE_KEYWORD_PARSER(Keyword, Parser, ...) DECLARE_NODE_PARSER(Parser);
DEVICE_PATH_NODE_KINDS(NO_NODE_ROW, DECLARE_KEYWORD_PARSER, DECLARE_KEYWORD_PARSER)
#undef DECLARE_KEYWORD_PARSER
