// SPDX-License-Identifier: MIT
// The values i2c-board's command line parses into, and the options that fill them. main
// parses them once; a shell line starts from a copy of the command line's bus options.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

enum class PCI_ENUMERATION { Before, After, Never };
enum class PAGES { Low, High, None };

// What the firmware and the driver the commands run on look like.
struct BOARD_OPTIONS {
  PCI_ENUMERATION Enumeration = PCI_ENUMERATION::After;
  PAGES Pages = PAGES::Low;
  std::optional<std::string> ImageFile;  // --image: run this driver image, not the host build
  std::optional<std::string> VcdFile;    // --vcd: write the buses' signals to this file
  std::optional<std::string> BoardFile;  // --board: this board file, not the built-in board
  std::vector<std::string> DbFiles,
      DbxFiles;                             // --db, --dbx: Secure Boot's entries, which turn it on
  std::optional<std::string> EventLogFile;  // --event-log: write the measured-boot log here
};

// How one bus command runs: with its register accesses printed, with faults switched on.
struct BUS_OPTIONS {
  bool Trace = false;
  std::vector<std::string> Faults;
};

void AddBoardOptions(CLI::App &App, BOARD_OPTIONS &Options);
void AddBusOptions(CLI::App &App, BUS_OPTIONS &Options);
