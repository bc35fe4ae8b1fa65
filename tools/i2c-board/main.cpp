// i2c-board: the driver started on a simulated firmware and the built-in default board,
// inspected and driven from the command line.
#include <iostream>

#include "tools/i2c-board/board_commands.h"

int main(int argc, char **argv) {
  CLI::App App{"i2c-board: the I2C host controller driver on a simulated board", "i2c-board"};
  App.require_subcommand(1);
  BOARD_OPTIONS BoardOptions;
  BUS_OPTIONS BusOptions;
  COMMAND_VALUES Values;
  const BOARD_COMMAND *Selected = nullptr;
  AddBoardOptions(App, BoardOptions);
  AddBusOptions(App, BusOptions);
  AddBoardCommands(App, Values, false, Selected);

  try {
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return EXIT_DONE;
  } catch (const CLI::CallForAllHelp &) {
    std::cout << App.help("", CLI::AppFormatMode::All);
    return EXIT_DONE;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "i2c-board: " << Error.what() << "\n\n" << App.help();
    return EXIT_WRONG_USAGE;
  }
  if (Selected == nullptr) {
    std::cerr << App.help();
    return EXIT_WRONG_USAGE;
  }

  BOARD_SESSION Session(BoardOptions);
  std::string Error;
  if (!Session.Start(Error)) {
    std::cerr << "i2c-board: cannot run the driver image " << *BoardOptions.ImageFile << ": "
              << Error << "\n";
    return EXIT_FAILED;
  }
  int Status = Selected->Run({Session, Values, BusOptions, *App.get_subcommand(Selected->Name)});
  if (BoardOptions.VcdFile && !Session.WriteVcd(*BoardOptions.VcdFile, Error)) {
    std::cerr << "i2c-board: cannot write " << *BoardOptions.VcdFile << ": " << Error << "\n";
    return EXIT_FAILED;
  }
  return Status;
}
