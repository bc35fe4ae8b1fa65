// SPDX-License-Identifier: MIT
#include "tools/i2c-board/board_options.h"

#include <map>

#include "sim/board/controller_fault_names.h"

namespace {

// Declares the command-line options of i2c-board and fills BOARD_OPTIONS and BUS_OPTIONS from
// them. The word options pass through OneOf, which checks the word against its map and rewrites it
// as the enumerator's number before CLI11 converts it. The other values are stored as text; no
// file is opened here. CLI11 keeps references to the option structs and the validators keep
// references to the word maps, so both must still exist when App parses.
const std::map<std::string, PCI_ENUMERATION> EnumerationWords = {
    {"before", PCI_ENUMERATION::Before},
    {"after", PCI_ENUMERATION::After},
    {"never", PCI_ENUMERATION::Never},
};

const std::map<std::string, PAGES> PageWords = {
    {"low", PAGES::Low}, {"high", PAGES::High}, {"none", PAGES::None}};

// Takes exactly one of the words, named in the order given, and nothing else (no numbers).
template <typename VALUE>
CLI::Validator OneOf(const std::map<std::string, VALUE> &Words,
                     const std::vector<std::string> &Order) {
  std::string Names;
  for (const std::string &Word : Order) Names += (Names.empty() ? "" : ", ") + Word;
  // Words is captured by reference, which is why the maps sit at namespace scope; Names is copied
  // because it ends with this call.
  return CLI::Validator(
      [&Words, Names](std::string &Text) -> std::string {
        // The match is exact and case-sensitive: "Low" is refused, and so is "0", since numbers
        // are not keys.
        const auto Found = Words.find(Text);
        if (Found == Words.end()) return "'" + Text + "' is not one of " + Names;
        // CLI11 reads an enum from its integer, so the accepted word is replaced: "never" becomes
        // "2", the position of Never in PCI_ENUMERATION.
        Text = std::to_string(int(Found->second));
        return "";
      },
      "");
}

}  // namespace

void AddBoardOptions(CLI::App &App, BOARD_OPTIONS &Options) {
  App.add_option("--pci-enumeration", Options.Enumeration,
                 "when PCI enumeration completes: before the driver starts, after it, or never")
      ->transform(OneOf(EnumerationWords, {"before", "after", "never"}))
      ->option_text("before|after|never (default after)");
  App.add_option("--pages", Options.Pages,
                 "pages the firmware hands out: low (below 4 GiB), high (above 4 GiB first), none")
      ->transform(OneOf(PageWords, {"low", "high", "none"}))
      ->option_text("low|high|none (default low)");
  App.add_option("--image", Options.ImageFile,
                 "run the commands on this driver image instead of the host build")
      ->option_text("FILE");
  App.add_option("--vcd", Options.VcdFile,
                 "write SCL and SDA of every bus the commands drove to FILE, a Value Change Dump "
                 "(one file for a whole shell session)")
      ->option_text("FILE");
  App.add_option("--board", Options.BoardFile,
                 "run on the board this board file describes (default: boards/default.toml, "
                 "built in)")
      ->option_text("FILE");
  // One value per --db: without allow_extra_args(false) the vector option would also take the
  // words after it, and in "--db cert.pem info" the command name would be lost as a second file.
  App.add_option("--db", Options.DbFiles,
                 "turn Secure Boot on and allow images signed by this certificate (PEM or DER) or "
                 "with this SHA-256 Authenticode digest (64 hex digits); repeatable")
      ->allow_extra_args(false)
      ->option_text("FILE");
  App.add_option("--dbx", Options.DbxFiles,
                 "turn Secure Boot on and forbid images signed by this certificate or with this "
                 "digest, as --db takes them; repeatable")
      ->allow_extra_args(false)
      ->option_text("FILE");
  App.add_option("--event-log", Options.EventLogFile,
                 "write the measured-boot event log of the --image run to FILE (TCG crypto-agile) "
                 "and print the PCR values it extends")
      ->option_text("FILE");
}

void AddBusOptions(CLI::App &App, BUS_OPTIONS &Options) {
  App.add_flag("--trace", Options.Trace, "print every register access of the command");
  std::string Names;
  for (const std::string &Name : ControllerFaultNames()) Names += (Names.empty() ? "" : "|") + Name;
  // As with --db, one name per --fault keeps the command that follows from being read as another
  // fault.
  App.add_option("--fault", Options.Faults, "switch on a fault of the controller models")
      ->allow_extra_args(false)
      ->option_text("NAME (" + Names + ")")
      ->check(CLI::Validator(
          [](std::string &Name) -> std::string {
            // The fault is applied to a scratch object only to learn whether the name is known.
            // Options.Faults keeps the name as text, to be applied later.
            ControllerFaults Faults;
            return ApplyControllerFault(Name, Faults) ? "" : "unknown fault '" + Name + "'";
          },
          "FAULT"));
}
