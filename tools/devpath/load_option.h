// SPDX-License-Identifier: MIT
// EFI_LOAD_OPTION as stored in a Boot#### variable (UEFI Specification, Load Options), in its
// bare form or as efivarfs shows it, with the variable's four attribute bytes in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#define LOAD_OPTION_ACTIVE 0x00000001u
#define LOAD_OPTION_FORCE_RECONNECT 0x00000002u
#define LOAD_OPTION_HIDDEN 0x00000008u
#define LOAD_OPTION_CATEGORY 0x00001F00u
#define LOAD_OPTION_CATEGORY_BOOT 0x00000000u
#define LOAD_OPTION_CATEGORY_APP 0x00000100u

// EFI_VARIABLE_NON_VOLATILE | BOOTSERVICE_ACCESS | RUNTIME_ACCESS: what a Boot#### carries.
#define LOAD_OPTION_VARIABLE_ATTRIBUTES 0x00000007u

// Which form the data is in; Guess tells them apart by the attribute word.
enum class LOAD_OPTION_FORM { Guess, Bare, Efivarfs };

struct LOAD_OPTION_VIEW {
  bool HasVariableAttributes = false;  // the efivarfs form
  uint32_t VariableAttributes = 0;
  uint32_t Attributes = 0;
  std::u16string Description;
  // Each complete device path of the file path list, End-of-entire-path node included.
  std::vector<std::vector<uint8_t>> FilePaths;
  std::vector<uint8_t> OptionalData;
  // What was tolerated: zero bytes inside FilePathListLength after the last complete path.
  std::vector<std::string> Warnings;
};

// Decodes the data; a load option whose lengths disagree gives nullopt and a message naming
// what and where (byte offsets count from the start of the given data). Zero bytes between
// the last complete path and the end of the file path list are left out with a warning;
// anything else that does not parse is refused.
std::optional<LOAD_OPTION_VIEW> DecodeLoadOption(const std::vector<uint8_t> &Data,
                                                 std::string *Error,
                                                 LOAD_OPTION_FORM Form = LOAD_OPTION_FORM::Guess);

// The bytes of a load option (with the variable's attribute word in front when
// VariableAttributes is given); nullopt with Error when the paths exceed FilePathListLength's
// 16 bits.
std::optional<std::vector<uint8_t>> EncodeLoadOption(
    uint32_t Attributes, const std::u16string &Description,
    const std::vector<std::vector<uint8_t>> &FilePaths, const std::vector<uint8_t> &OptionalData,
    std::optional<uint32_t> VariableAttributes, std::string *Error);

// "ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY_BOOT" and the like: the names --attributes takes.
std::string DescribeLoadOptionAttributes(uint32_t Attributes);
// The names one by one: "ACTIVE", "HIDDEN", "CATEGORY_APP", "CATEGORY_0x200", "RESERVED_0x10".
std::vector<std::string> LoadOptionAttributeNames(uint32_t Attributes);
// Names (ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY_BOOT, CATEGORY_APP) and numbers, separated
// by commas or '|', or-ed together; nullopt with Error naming a word that is neither.
std::optional<uint32_t> ParseLoadOptionAttributes(const std::string &Text, std::string *Error);

// The optional data as text when it is a UTF-16 string: an even number of bytes ending in one
// NUL character, no other NUL, no control characters, surrogates in pairs.
std::optional<std::u16string> OptionalDataText(const std::vector<uint8_t> &Data);
// UTF-16 little-endian bytes of Text followed by a NUL character.
std::vector<uint8_t> OptionalTextBytes(const std::u16string &Text);
