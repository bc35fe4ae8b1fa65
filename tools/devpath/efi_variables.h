// SPDX-License-Identifier: MIT
// A folder of UEFI variables as efivarfs shows them: one file per variable, named
// NAME-GUID, holding the variable's four attribute bytes and then its data.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct EFI_VARIABLE_FILE {
  // The whole file, attribute word included (offsets in messages count from its start);
  // nullopt: see Error.
  std::optional<std::vector<uint8_t>> Bytes;
  std::string Error;  // why the file gave no data
};

// The variables of the EFI global variable GUID in Folder, by name; nullopt with
// "cannot read FOLDER: reason" in Error when the folder cannot be listed.
std::optional<std::map<std::string, EFI_VARIABLE_FILE>> ReadGlobalVariables(
    const std::string &Folder, std::string *Error);

// A load option's number as the variable names write it: four upper-case hex digits ("000A").
std::string OptionNumberText(unsigned Number);
