// i2c-board shell: commands from standard input, one per line, all on the same board and
// driver, so state such as an EEPROM's contents carries from one line to the next. A failed
// line is reported and the session goes on.
#include <iostream>
#include <string>

#include "tools/i2c-board/bus_runner.h"
#include "tools/i2c-board/command_registry.h"

namespace {

// Parses and runs one line; its exit status.
int RunLine(BOARD_SESSION &Session, const std::string &Line) {
  CLI::App App{"a command of i2c-board shell", ""};
  App.require_subcommand(1);
  BUS_OPTIONS LineOptions = ActiveBusOptions();
  AddBusOptions(App, LineOptions);
  BOARD_COMMAND_RUN Selected;
  for (const BOARD_COMMAND &Command : BoardCommands()) {
    if (Command.Name == "shell") continue;
    CLI::App *Subcommand = App.add_subcommand(Command.Name, Command.Description);
    BOARD_COMMAND_RUN Run = Command.Setup(*Subcommand, Session);
    Subcommand->callback([&Selected, Run] { Selected = Run; });
  }
  try {
    App.parse(Line, false);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return 0;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "i2c-board: '" << Line << "': " << Error.what() << "\n";
    return EXIT_WRONG_USAGE;
  }
  if (!Selected) return EXIT_WRONG_USAGE;
  BUS_OPTIONS Saved = ActiveBusOptions();
  ActiveBusOptions() = LineOptions;
  int Status = Selected(Session);
  ActiveBusOptions() = Saved;
  return Status;
}

BOARD_COMMAND_RUN SetUpShell(CLI::App &Subcommand, BOARD_SESSION &) {
  auto Echo = std::make_shared<bool>(false);
  Subcommand.add_flag("--echo", *Echo, "print each line, prefixed with '> ', before its output");
  Subcommand.fallthrough();
  return [Echo](BOARD_SESSION &Session) {
    std::string Line;
    while (std::getline(std::cin, Line)) {
      size_t First = Line.find_first_not_of(" \t\r");
      if (First == std::string::npos) continue;
      if (*Echo) std::cout << "> " << Line.substr(First) << std::endl;
      if (Line[First] == '#') continue;
      RunLine(Session, Line);
      std::cout.flush();
      std::cerr.flush();
    }
    return 0;
  };
}

const bool Registered = RegisterBoardCommand(
    {"shell", "run commands from standard input, one per line, on the same board", SetUpShell});

}  // namespace
