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

struct LOAD_OPTION_VIEW {
  bool HasVariableAttributes = false;  // the efivarfs form
  uint32_t VariableAttributes = 0;
  uint32_t Attributes = 0;
  std::u16string Description;
  // Each complete device path of the file path list, End-of-entire-path node included.
  std::vector<std::vector<uint8_t>> FilePaths;
  std::vector<uint8_t> OptionalData;
};

// Decodes either form; a load option whose lengths disagree gives nullopt and a message naming
// what and where (byte offsets count from the start of the given data).
std::optional<LOAD_OPTION_VIEW> DecodeLoadOption(const std::vector<uint8_t> &Data,
                                                 std::string *Error);

// "ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY BOOT" and the like.
std::string DescribeLoadOptionAttributes(uint32_t Attributes);
