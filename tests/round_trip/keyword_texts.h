// SPDX-License-Identifier: MIT
// The texts read for each keyword of NodeParsingTable: hand-written ones, and parameter
// texts generated from the keyword's parameter shape.
#pragma once

#include <string>
#include <vector>

#include "tests/round_trip/node_random.h"

struct KEYWORD_TEXTS {
  const char16_t *Keyword;
  // Parameter shape, one letter or word list per parameter; see keyword_texts.cpp.
  const char *Shape;
  std::vector<std::u16string> HandWritten;  // parameter texts
};

extern const std::vector<KEYWORD_TEXTS> KeywordTexts;

// A parameter text of the shape, drawn from Random.
std::u16string GenerateParameters(const char *Shape, NodeRandom &Random);
