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

// The arguments of one command, whichever it is. Numbers stay text until the command checks
// them, so that each refusal can say what is wrong.
struct COMMAND_VALUES {
  unsigned Bus = 0;
  std::vector<std::string> Messages;   // transfer
  std::string Address;                 // dump, get, set
  std::string Register, Mode, Length;  // get REG MODE LENGTH, set REG, dump MODE
  std::vector<std::string> Data;       // set: VALUE... and MODE
  std::string First, Last;             // detect
  std::string RegisterRange;           // dump -r FIRST-LAST
  std::string Hertz;                   // speed
  std::string Ticks;                   // wait
  bool Yes = false, Force = false;     // i2c-tools' -y and -f: nothing to confirm or force here
  bool QuickWrite = false, ReadProbe = false, AllAddresses = false;  // detect -q, -r, -a
  bool Echo = false, StopOnError = false;                            // shell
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
