// SPDX-License-Identifier: MIT
// Text taken from the user or from data, as a message or a listing shows it.
#pragma once

#include <string>

// Text with every character escaped that could start a line, drive the terminal or reorder
// what follows: C0 controls and DEL as \xNN, C1 controls as \u00NN, the bidirectional
// embedding, override, isolate and mark characters and the line and paragraph separators
// (U+2028, U+2029) as \uNNNN, and each byte that is not part of valid UTF-8 as \xNN.
std::string ShownText(const std::string &Text);
