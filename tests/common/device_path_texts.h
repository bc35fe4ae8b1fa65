// SPDX-License-Identifier: MIT
// Node texts with typical parameters, one for every keyword of NodeParsingTable, for the
// allocation-failure sweep, the fuzz seeds and the parsing benchmark.
#pragma once

#include <string>
#include <vector>

// Each text is "Keyword(parameters)"; together they name every row of the table.
const std::vector<std::u16string> &KeywordNodeTexts();
