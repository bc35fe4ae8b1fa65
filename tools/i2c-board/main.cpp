// i2c-board: the driver started on a simulated firmware and the built-in default board,
// inspected and driven from the command line.
#include <cstdio>
#include <iostream>

#include "tools/i2c-board/command_registry.h"

namespace {
constexpr int EXIT_USAGE = 2;
}

int main(int argc, char **argv) {
  BOARD_SESSION Session;
  CLI::App App{"i2c-board: the I2C host controller driver on a simulated board", "i2c-board"};
  App.require_subcommand(1);
  for (const BOARD_OPTION_SETUP &Setup : BoardOptions()) Setup(App, Session);

  BOARD_COMMAND_RUN Selected;
  for (const BOARD_COMMAND &Command : BoardCommands()) {
    CLI::App *Subcommand = App.add_subcommand(Command.Name, Command.Description);
    BOARD_COMMAND_RUN Run = Command.Setup(*Subcommand, Session);
    Subcommand->callback([&Selected, Run] { Selected = Run; });
  }

  try {
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return 0;
  } catch (const CLI::CallForAllHelp &) {
    std::cout << App.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "i2c-board: " << Error.what() << "\n\n" << App.help();
    return EXIT_USAGE;
  }
  if (!Selected) {
    std::cerr << App.help();
    return EXIT_USAGE;
  }

  Session.Start();
  const int Status = Selected(Session);
  for (auto &Hook : Session.AfterRun) Hook(Session);
  return Status;
}
