// SPDX-License-Identifier: MIT
#include "sim/board/faulty_target.h"

#include <string>

// Turns one fault name into a field of Faults and leaves the other fields alone, so several names
// can add up.
bool ApplyTargetFault(std::string_view Name, TARGET_FAULTS &Faults) {
  if (Name == "no-ack-address") {
    Faults.NackAddress = true;
    return true;
  }
  constexpr std::string_view Byte = "no-ack-byte=";
  if (Name.substr(0, Byte.size()) != Byte) return false;
  const std::string Digits(Name.substr(Byte.size()));
  // Nine digits at most keep stoul from overflowing; zero would mean no fault.
  if (Digits.empty() || Digits.find_first_not_of("0123456789") != std::string::npos ||
      Digits.size() > 9 || std::stoul(Digits) == 0) {
    return false;
  }
  Faults.NackWrittenByte = unsigned(std::stoul(Digits));
  return true;
}
