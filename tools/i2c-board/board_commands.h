// The commands of i2c-board, in one table. main and every shell line build their command line
// from it: each command adds its own arguments, which parse into a COMMAND_VALUES, and runs on
// the started session with those values and the bus options passed down.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/i2c-board/board_options.h"
#include "tools/i2c-board/board_session.h"

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_WRONG_USAGE = 2;

// The arguments of one command, whichever it is.
struct COMMAND_VALUES {
  unsigned Bus = 0;
  std::vector<std::string> Messages;
  std::string Address;
  std::optional<unsigned long long> Hertz;
  bool Echo = false;
};

struct COMMAND_RUN {
  BOARD_SESSION &Session;
  const COMMAND_VALUES &Values;
  const BUS_OPTIONS &Bus;
  const CLI::App &Command;  // for the command's own usage text
};

struct BOARD_COMMAND {
  const char *Name;
  const char *Description;
  bool OnShellLine;  // offered on a line of the shell
  void (*AddArguments)(CLI::App &Command, COMMAND_VALUES &Values);
  int (*Run)(const COMMAND_RUN &Run);  // the exit status
};

// In name order, as the usage lists them.
std::span<const BOARD_COMMAND> BoardCommands();

// Adds the commands of the table (only those offered on a shell line when ShellLine) to App;
// once App has parsed, Selected is the chosen command, or null.
void AddBoardCommands(CLI::App &App, COMMAND_VALUES &Values, bool ShellLine,
                      const BOARD_COMMAND *&Selected);

// The commands' bodies, each in its own file.
int RunInfo(const COMMAND_RUN &Run);
int RunShell(const COMMAND_RUN &Run);
