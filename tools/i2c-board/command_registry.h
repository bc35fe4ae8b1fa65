// Subcommands and global options of i2c-board register themselves here from their own files:
//
//   static const bool Registered = RegisterBoardCommand({"detect", "scan a bus", Setup});
//
// Setup adds the subcommand's options to its CLI11 app and returns the function that runs it
// on the started session (its result is the exit status).
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "tools/i2c-board/board_session.h"

using BOARD_COMMAND_RUN = std::function<int(BOARD_SESSION &)>;

struct BOARD_COMMAND {
  std::string Name;
  std::string Description;
  std::function<BOARD_COMMAND_RUN(CLI::App &Subcommand, BOARD_SESSION &Session)> Setup;
};

// Adds options to the top-level app; they may push hooks into the session.
using BOARD_OPTION_SETUP = std::function<void(CLI::App &App, BOARD_SESSION &Session)>;

bool RegisterBoardCommand(BOARD_COMMAND Command);
bool RegisterBoardOption(BOARD_OPTION_SETUP Setup);
std::vector<BOARD_COMMAND> &BoardCommands();
std::vector<BOARD_OPTION_SETUP> &BoardOptions();
