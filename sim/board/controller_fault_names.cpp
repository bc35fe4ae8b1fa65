// SPDX-License-Identifier: MIT
#include "sim/board/controller_fault_names.h"

#include <charconv>

namespace {

// Maps fault names to changes in a ControllerFaults. ApplyControllerFault splits off an optional
// "=N", looks the name up in one table and runs that entry's Apply function, while
// ControllerFaultNames lists the usage strings of the same table, so a new entry appears in both.
struct FaultName {
  const char *Name;
  const char *Usage;
  void (*Apply)(ControllerFaults &Faults, unsigned Number);
};

const FaultName FaultNames[] = {
    {"no-ack-address", "no-ack-address",
     [](ControllerFaults &F, unsigned) { F.NackAddress = true; }},
    {"no-ack-byte", "no-ack-byte[=N]", [](ControllerFaults &F, unsigned N) { F.NackDataByte = N; }},
    {"sda-held-low", "sda-held-low", [](ControllerFaults &F, unsigned) { F.SdaHeldLow = true; }},
    {"enable-never-reported", "enable-never-reported",
     [](ControllerFaults &F, unsigned) { F.EnableNeverReported = true; }},
    {"disable-never-reported", "disable-never-reported",
     [](ControllerFaults &F, unsigned) { F.DisableNeverReported = true; }},
    {"vanished-all-ones", "vanished-all-ones",
     [](ControllerFaults &F, unsigned) { F.Vanished = ControllerFaults::Vanish::AllOnes; }},
    {"vanished-con-zero", "vanished-con-zero",
     [](ControllerFaults &F, unsigned) { F.Vanished = ControllerFaults::Vanish::ControlZero; }},
};

}  // namespace

bool ApplyControllerFault(std::string_view Name, ControllerFaults &Faults) {
  // Without "=N" the number is 1, so plain "no-ack-byte" refuses the first data byte.
  unsigned Number = 1;
  std::string_view Base = Name;
  if (auto Equals = Name.find('='); Equals != std::string_view::npos) {
    Base = Name.substr(0, Equals);
    std::string_view Digits = Name.substr(Equals + 1);
    auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Number);
    // All the digits must parse, so "no-ack-byte=3" gives 3, while "=3x", "=" or an overflowing
    // number fails with Faults untouched. Zero is refused because the model takes a NackDataByte
    // of 0 as no fault.
    if (Error != std::errc() || End != Digits.data() + Digits.size() || Number == 0 ||
        Base != "no-ack-byte") {
      return false;
    }
  }
  for (const FaultName &Entry : FaultNames) {
    if (Base == Entry.Name) {
      Entry.Apply(Faults, Number);
      return true;
    }
  }
  return false;
}

std::vector<std::string> ControllerFaultNames() {
  std::vector<std::string> Names;
  for (const FaultName &Entry : FaultNames) {
    Names.emplace_back(Entry.Usage);
  }
  return Names;
}
