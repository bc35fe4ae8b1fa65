/*
 * Keeps the two program-wide lists that commands and options add themselves to while static
 * objects are initialised. Each list is a function-local static built on first use, so
 * registration works in whatever order the source files' initialisers run.
 */
#include "tools/i2c-board/command_registry.h"

#include <algorithm>

std::vector<BOARD_COMMAND> &BoardCommands() {
  static std::vector<BOARD_COMMAND> Commands;
  return Commands;
}

std::vector<BOARD_OPTION_SETUP> &BoardOptions() {
  static std::vector<BOARD_OPTION_SETUP> Options;
  return Options;
}

bool RegisterBoardCommand(BOARD_COMMAND Command) {
  auto &Commands = BoardCommands();
  // Registration order depends on link order; the help lists commands by name.
  auto At = std::lower_bound(
      Commands.begin(), Commands.end(), Command.Name,
      [](const BOARD_COMMAND &C, const std::string &Name) { return C.Name < Name; });
  Commands.insert(At, std::move(Command));
  return true;
}

bool RegisterBoardOption(BOARD_OPTION_SETUP Setup) {
  // Options stay in registration order, unlike commands, which are inserted by name.
  BoardOptions().push_back(std::move(Setup));
  return true;
}
