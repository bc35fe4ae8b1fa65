// SPDX-License-Identifier: MIT
// i2c-board: the driver started on a simulated firmware and a board (the built-in one, or one
// a board file describes), inspected and driven from the command line.
#include <iostream>

#include "sim/board/board_file.h"
#include "tools/common/shown_text.h"
#include "tools/i2c-board/board_commands.h"
#include "tools/i2c-board/secure_boot_options.h"

// Settles everything that can be wrong usage before the session exists: the arguments, the board
// file, the Secure Boot entries and the option combinations. Once the session is to start,
// failures here give EXIT_FAILED instead.
int main(int argc, char **argv) {
  CLI::App App{"i2c-board: the I2C host controller driver on a simulated board", "i2c-board"};
  App.require_subcommand(1);
  App.set_version_flag("--version", "i2c-board " I2CDXE_VERSION);
  BOARD_OPTIONS BoardOptions;
  BUS_OPTIONS BusOptions;
  SELECTED_COMMAND Selected;
  AddBoardOptions(App, BoardOptions);
  AddBusOptions(App, BusOptions);
  AddBoardCommands(App, false, Selected);

  try {
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the ParseError one. Otherwise --help would end as wrong usage.
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return EXIT_DONE;
  } catch (const CLI::CallForVersion &Version) {
    std::cout << Version.what() << "\n";
    return EXIT_DONE;
  } catch (const CLI::CallForAllHelp &) {
    std::cout << App.help("", CLI::AppFormatMode::All);
    return EXIT_DONE;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "i2c-board: " << ShownText(WhyNotParsed(App, Error)) << "\n\n" << App.help();
    return EXIT_WRONG_USAGE;
  }
  // Guards the run below, which calls Selected.Run and dereferences Selected.Subcommand.
  if (Selected.Command == nullptr) {
    std::cerr << App.help();
    return EXIT_WRONG_USAGE;
  }

  BOARD_DESCRIPTION Description;
  std::string Error;
  const bool BoardRead = BoardOptions.BoardFile
                             ? LoadBoardFile(*BoardOptions.BoardFile, Description, Error)
                             : ParseBoardText(DefaultBoardText(), "boards/default.toml (built in)",
                                              ".", Description, Error);
  if (!BoardRead) {
    std::cerr << "i2c-board: " << ShownText(Error) << "\n";
    return EXIT_WRONG_USAGE;
  }

  std::optional<SECURE_BOOT_DATABASES> SecureBoot;
  // Success may leave SecureBoot empty, which means Secure Boot is off; only false is an error.
  if (!ReadSecureBootDatabases(BoardOptions, Description, SecureBoot, Error)) {
    std::cerr << "i2c-board: " << Error << "\n";
    return EXIT_WRONG_USAGE;
  }
  if (BoardOptions.EventLogFile && !BoardOptions.ImageFile) {
    std::cerr << "i2c-board: --event-log needs --image: the log measures a loaded image\n";
    return EXIT_WRONG_USAGE;
  }

  BOARD_SESSION Session(BoardOptions, Description);
  // Must be set before Start, since that is where the driver image is loaded and the databases
  // have to be in place to check it.
  Session.Security.SecureBoot = SecureBoot;
  // The message dereferences ImageFile, so Start may return false only when --image was given.
  if (!Session.Start(Error)) {
    std::cerr << "i2c-board: cannot run the driver image " << ShownText(*BoardOptions.ImageFile)
              << ": " << ShownText(Error) << "\n";
    return EXIT_FAILED;
  }
  int Status = Selected.Run({Session, BusOptions, *Selected.Subcommand});
  // The requested files are written whatever status the command returned. A failed write replaces
  // that status with EXIT_FAILED, and if the VCD file fails, the event log is not attempted.
  if (BoardOptions.VcdFile && !Session.WriteVcd(*BoardOptions.VcdFile, Error)) {
    std::cerr << "i2c-board: cannot write " << ShownText(*BoardOptions.VcdFile) << ": "
              << ShownText(Error) << "\n";
    return EXIT_FAILED;
  }
  // WriteEventLog also prints PCR lines to standard output, so it has to come before the final
  // flush check.
  if (BoardOptions.EventLogFile &&
      !WriteEventLog(Session.Security.Log(), *BoardOptions.EventLogFile, std::cout, Error)) {
    std::cerr << "i2c-board: cannot write " << *BoardOptions.EventLogFile << ": " << Error << "\n";
    return EXIT_FAILED;
  }
  // Output lost on a full disk or a closed descriptor is a failure, not a run that went well.
  if (!std::cout.flush()) {
    std::cerr << "i2c-board: cannot write the output to standard output\n";
    return EXIT_FAILED;
  }
  return Status;
}
