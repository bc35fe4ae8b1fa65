// SPDX-License-Identifier: MIT
// Changes to a folder of UEFI variables as efivarfs shows them (one file per variable, named
// NAME-GUID, holding the four attribute bytes and then the data), made so that a failure
// never loses a variable: on efivarfs one write() of attributes and data, which the kernel
// takes whole or not at all; in any other folder a temporary file renamed over the old one.
// A file's immutable flag (as efivarfs sets it) is cleared for the change and set again after
// a write.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct VARIABLE_CHANGE {
  std::string Name;  // without the GUID: "Boot0002", "BootOrder"
  bool Delete = false;
  uint32_t Attributes = 0;
  std::vector<uint8_t> Data;  // after the attribute word
  std::string Summary;        // what the change is, for --dry-run and messages
};

// The file of global variable Name in Folder.
std::string GlobalVariablePath(const std::string &Folder, const std::string &Name);

// True when Folder is an efivarfs mount.
bool IsEfivarfs(const std::string &Folder);

// Carries the changes out in their order; stops at the first that fails, with "what: why" in
// Error. The changes before it stay made: callers order them so that every prefix leaves a
// consistent store (an entry written before the order that names it; an order changed before
// the entry it names is deleted).
bool ApplyVariableChanges(const std::string &Folder, const std::vector<VARIABLE_CHANGE> &Changes,
                          std::string *Error);

// What --dry-run prints: one line per change.
void DescribeVariableChanges(const std::string &Folder, const std::vector<VARIABLE_CHANGE> &Changes,
                             std::ostream &Out);
