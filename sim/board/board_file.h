// SPDX-License-Identifier: MIT
// Board files: a board described in TOML (the format is in README.md, boards/ has examples),
// read into a BOARD_DESCRIPTION. A file with any fault gives one message, "FILE:LINE:COLUMN:
// what is wrong", for the fault that comes first in the file, and no board.
#pragma once

#include <string>
#include <string_view>

#include "sim/board/board_description.h"

// Reads the board file at Path; binary contents files are found next to it.
bool LoadBoardFile(const std::string &Path, BOARD_DESCRIPTION &Board, std::string &Error);

// Reads board-file text; SourceName names it in messages, Directory is where contents files are.
bool ParseBoardText(std::string_view Text, const std::string &SourceName,
                    const std::string &Directory, BOARD_DESCRIPTION &Board, std::string &Error);

// The text of boards/default.toml, built into the program.
std::string_view DefaultBoardText();
