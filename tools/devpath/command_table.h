// SPDX-License-Identifier: MIT
// The commands of devpath, in one table: each adds its own arguments, which parse into a
// DEVPATH_VALUES, and runs with those values, writing to Out and Err and returning the exit
// status (devpath_commands.h).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/devpath/boot_entry_commands.h"
#include "tools/devpath/event_log_replay.h"
#include "tools/devpath/load_option.h"

struct DEVPATH_VALUES {
  bool DisplayOnly = false;
  bool NoShortcuts = false;
  bool Json = false;
  bool Strict = false;
  std::string File;  // --file of to-text, nodes and from-text; the variable of load-option
  std::vector<std::string> Hex;
  std::optional<std::string> Text;  // from-text's argument: given, even when empty (the End node)
  std::string OutFile;
  LOAD_OPTION_FORM Form = LOAD_OPTION_FORM::Guess;
  // boot
  std::string Folder = "/sys/firmware/efi/efivars";
  bool All = false;
  // make-load-option
  std::string Description;
  std::vector<std::string> Paths;
  std::vector<std::string> Attributes;
  std::string OptionalData;
  std::optional<std::string> OptionalText;  // given, even when empty: the text's NUL alone
  bool Efivarfs = false;
  // eventlog
  std::optional<uint32_t> Pcr;
  bool Replay = false;
  REPLAY_RULE ReplayRule = REPLAY_RULE::Tcg;
  // create, delete, order, next, timeout, activate, deactivate
  BOOT_ENTRY_VALUES BootEntry;
};

struct DEVPATH_COMMAND {
  const char *Name;
  const char *Description;
  void (*AddArguments)(CLI::App &Command, DEVPATH_VALUES &Values);
  // Empty when the arguments fit together, else what is wrong (a usage error); may be null.
  std::string (*CheckArguments)(const DEVPATH_VALUES &Values);
  int (*Run)(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err);
};

// Adds every command of the table to App; once App has parsed, Selected is the chosen one.
void AddDevpathCommands(CLI::App &App, DEVPATH_VALUES &Values, const DEVPATH_COMMAND *&Selected);
