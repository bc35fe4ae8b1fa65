// SPDX-License-Identifier: MIT
// The commands of i2c-board, in one table. main and every shell line build their command line
// from it: each command adds its own arguments, which parse into a values struct of its own,
// and runs on the started session with those values and the bus options passed down.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/i2c-board/board_options.h"
#include "tools/i2c-board/board_session.h"

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_WRONG_USAGE = 2;

struct COMMAND_RUN {
  BOARD_SESSION &Session;
  const BUS_OPTIONS &Bus;
  const CLI::App &Command;  // for the command's own usage text
};

// A command's body with the arguments its command line parsed into; the exit status.
using COMMAND_RUNNER = std::function<int(const COMMAND_RUN &Run)>;

struct BOARD_COMMAND {
  const char *Name;
  const char *Description;
  bool OnShellLine;  // offered on a line of the shell
  // Adds the command's arguments to Command, parsing into values the command owns, and returns
  // its body bound to them.
  COMMAND_RUNNER (*AddArguments)(CLI::App &Command);
};

// The command a parsed command line chose, with its body bound to its arguments.
struct SELECTED_COMMAND {
  const BOARD_COMMAND *Command = nullptr;
  const CLI::App *Subcommand = nullptr;
  COMMAND_RUNNER Run;
};

// Binds a command's own values struct to its argument adder and its body, for a table row.
template <typename VALUES, void (*Add)(CLI::App &, VALUES &),
          int (*Body)(const COMMAND_RUN &, const VALUES &)>
COMMAND_RUNNER CommandWithValues(CLI::App &Command) {
  auto Values = std::make_shared<VALUES>();
  Add(Command, *Values);
  return [Values](const COMMAND_RUN &Run) { return Body(Run, *Values); };
}

// Adds the commands of the table (only those offered on a shell line when ShellLine) to App;
// once App has parsed, Selected holds the chosen command, or a null Command.
void AddBoardCommands(CLI::App &App, bool ShellLine, SELECTED_COMMAND &Selected);

// After a parse of App failed: "unknown command 'WORD'" when the line's first word that is not
// an option names no command, or the parser's own message.
std::string WhyNotParsed(const CLI::App &App, const CLI::ParseError &Error);

// The arguments of the commands whose bodies live in files of their own.
struct INFO_ARGUMENTS {};
struct SHELL_ARGUMENTS {
  bool Echo = false, StopOnError = false;
};
struct IMAGE_ARGUMENTS {
  std::string File;
};
int RunInfo(const COMMAND_RUN &Run, const INFO_ARGUMENTS &Arguments);
void AddImageArguments(CLI::App &Command, IMAGE_ARGUMENTS &Values);
int RunImage(const COMMAND_RUN &Run, const IMAGE_ARGUMENTS &Arguments);
int RunShell(const COMMAND_RUN &Run, const SHELL_ARGUMENTS &Arguments);
