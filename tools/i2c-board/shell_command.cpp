// i2c-board shell: commands from standard input, one per line, all on the same board and
// driver, so state such as an EEPROM's contents carries from one line to the next. A failed
// line is reported and the session goes on.
#include <iostream>
#include <string>

#include "tools/i2c-board/board_commands.h"

namespace {

// Parses and runs one line, starting from the command line's bus options; its exit status.
int RunLine(BOARD_SESSION &Session, const BUS_OPTIONS &CommandLineOptions,
            const std::string &Line) {
  CLI::App App{"a command of i2c-board shell", ""};
  App.require_subcommand(1);
  BUS_OPTIONS LineOptions = CommandLineOptions;
  AddBusOptions(App, LineOptions);
  COMMAND_VALUES Values;
  const BOARD_COMMAND *Selected = nullptr;
  AddBoardCommands(App, Values, true, Selected);
  try {
    App.parse(Line, false);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return EXIT_DONE;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "i2c-board: '" << Line << "': " << Error.what() << "\n";
    return EXIT_WRONG_USAGE;
  }
  if (Selected == nullptr) return EXIT_WRONG_USAGE;
  return Selected->Run({Session, Values, LineOptions, *App.get_subcommand(Selected->Name)});
}

}  // namespace

int RunShell(const COMMAND_RUN &Run) {
  std::string Line;
  while (std::getline(std::cin, Line)) {
    size_t First = Line.find_first_not_of(" \t\r");
    if (First == std::string::npos) continue;
    if (Run.Values.Echo) std::cout << "> " << Line.substr(First) << std::endl;
    if (Line[First] == '#') continue;
    RunLine(Run.Session, Run.Bus, Line);
    std::cout.flush();
    std::cerr.flush();
  }
  return EXIT_DONE;
}
