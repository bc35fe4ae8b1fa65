// SPDX-License-Identifier: MIT
// The commands that change boot entries in an efivarfs folder: create, delete, order, next,
// timeout, activate and deactivate. Each works out every variable it writes and deletes first
// (what --dry-run prints), refuses what would leave the store inconsistent, and then changes
// the variables in an order that never leaves an order variable naming a missing entry.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct BOOT_ENTRY_VALUES {
  std::string Dir = "/sys/firmware/efi/efivars";
  bool DryRun = false;
  bool Force = false;
  std::string Kind = "boot";  // boot, driver, sysprep
  // create
  std::string Description;
  std::vector<std::string> Paths;
  std::string Disk;
  unsigned Part = 0;
  std::string Loader;
  std::string Number;  // create --number; the NUMBER of delete, next, activate, deactivate
  bool NoOrder = false;
  std::vector<std::string> Attributes;
  std::string OptionalData;
  // order, next, timeout
  std::string Order;
  bool Clear = false;
  std::string Seconds;
};

void AddCreateArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values);
void AddDeleteArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values);
void AddOrderArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values);
void AddNextArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values);
void AddTimeoutArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values);
void AddActivateArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values);

std::string CheckCreateArguments(const BOOT_ENTRY_VALUES &Values);
std::string CheckNextArguments(const BOOT_ENTRY_VALUES &Values);

int RunCreate(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
int RunDelete(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
int RunOrder(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
int RunNext(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
int RunTimeout(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
int RunActivate(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
int RunDeactivate(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err);
