// SPDX-License-Identifier: MIT
// devpath boot: the boot configuration of an efivarfs folder, as efibootmgr -v lists it, with
// the device paths in their UEFI text form.
#include <algorithm>
#include <cstdio>

#include "tools/common/shown_text.h"
#include "tools/devpath/devpath_commands.h"
#include "tools/devpath/efi_variables.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/library_environment.h"
#include "tools/devpath/load_option_report.h"
#include "tools/devpath/text_encoding.h"

namespace {

using VARIABLES = std::map<std::string, EFI_VARIABLE_FILE>;

// A kind of load option: its variables are PREFIX####, listed in the order of ORDER (if any).
struct OPTION_KIND {
  const char *Prefix;
  const char *Order;  // null: numeric order only
  bool OnlyWithAll;
};

const OPTION_KIND OptionKinds[] = {
    {"Boot", "BootOrder", false},
    {"Driver", "DriverOrder", true},
    {"SysPrep", "SysPrepOrder", true},
    {"PlatformRecovery", nullptr, true},
};

// The option number of NAME when it is PREFIX followed by four upper-case hex digits.
std::optional<unsigned> OptionNumber(const std::string &Name, const std::string &Prefix) {
  if (Name.size() != Prefix.size() + 4 || Name.compare(0, Prefix.size(), Prefix) != 0) {
    return std::nullopt;
  }
  unsigned Number = 0;
  for (char Digit : Name.substr(Prefix.size())) {
    const bool Decimal = Digit >= '0' && Digit <= '9', Letter = Digit >= 'A' && Digit <= 'F';
    if (!Decimal && !Letter) return std::nullopt;
    Number = Number * 16 + (Decimal ? Digit - '0' : Digit - 'A' + 10);
  }
  return Number;
}

// The UINT16 values of a variable; nullopt with the reason when it holds none or an odd count
// of bytes, or (Single) more than one value.
std::optional<std::vector<unsigned>> Uint16Values(const EFI_VARIABLE_FILE &Variable, bool Single,
                                                  std::string *Error) {
  if (!Variable.Bytes) {
    *Error = Variable.Error;
    return std::nullopt;
  }
  const std::vector<uint8_t> &Data = *Variable.Bytes;
  const size_t Size = Data.size() - 4;  // after the attribute word
  if (Size % 2 != 0 || (Single && Size != 2)) {
    *Error = std::to_string(Size) + " bytes, not " + (Single ? "one UINT16" : "UINT16s");
    return std::nullopt;
  }
  std::vector<unsigned> Values;
  for (size_t Offset = 4; Offset < Data.size(); Offset += 2) {
    Values.push_back(Data[Offset] | Data[Offset + 1] << 8);
  }
  return Values;
}

struct BOOT_LISTING {
  const VARIABLES &Variables;
  const RENDER_OPTIONS &Options;
  const REPORT_OPTIONS &Report;
  std::ostream &Out;
  std::ostream &Err;
  nlohmann::ordered_json Json;
  bool Failed = false;  // some variable could not be decoded
  bool Warned = false;
  std::string NextEntry;  // the Boot#### BootNext names, marked in its line
};

void ListUndecodable(BOOT_LISTING &Listing, const char *Name, const std::string &Error) {
  Listing.Failed = true;
  Listing.Json[Name] = {{"error", Error}};
  if (!Listing.Report.Json)
    Listing.Out << Name << ": (cannot decode: " << ShownText(Error) << ")\n";
}

// BootCurrent, BootNext and Timeout: one UINT16 each, shown where set.
void ListScalar(BOOT_LISTING &Listing, const char *Name) {
  const auto Found = Listing.Variables.find(Name);
  if (Found == Listing.Variables.end()) return;
  std::string Error;
  const auto Values = Uint16Values(Found->second, true, &Error);
  if (!Values) return ListUndecodable(Listing, Name, Error);
  Listing.Json[Name] = Values->front();
  if (Listing.Report.Json) return;
  if (std::string(Name) == "Timeout") {
    // UEFI: 0xFFFF makes the boot manager wait for a key, without a countdown.
    if (Values->front() == 0xFFFF) {
      Listing.Out << "Timeout: wait indefinitely\n";
    } else {
      Listing.Out << "Timeout: " << Values->front() << " seconds\n";
    }
  } else {
    Listing.Out << Name << ": " << OptionNumberText(Values->front()) << "\n";
  }
}

// The order variable's numbers, shown, with those that name no PREFIX#### variable flagged;
// empty when it is absent or broken.
std::vector<unsigned> ListOrder(BOOT_LISTING &Listing, const char *Name, const char *Prefix) {
  const auto Found = Listing.Variables.find(Name);
  if (Found == Listing.Variables.end()) return {};
  std::string Error;
  const auto Values = Uint16Values(Found->second, false, &Error);
  if (!Values) {
    ListUndecodable(Listing, Name, Error);
    return {};
  }
  Listing.Json[Name] = *Values;
  std::vector<unsigned> Missing;
  for (unsigned Number : *Values) {
    if (Listing.Variables.count(Prefix + OptionNumberText(Number)) == 0) Missing.push_back(Number);
  }
  if (!Missing.empty()) Listing.Json[std::string(Name) + "Missing"] = Missing;
  if (!Listing.Report.Json) {
    std::string Line;
    for (unsigned Number : *Values) Line += (Line.empty() ? "" : ",") + OptionNumberText(Number);
    Listing.Out << Name << ": " << Line;
    for (size_t I = 0; I < Missing.size(); I++) {
      Listing.Out << (I == 0 ? "  (" : ", ") << OptionNumberText(Missing[I]) << " names no "
                  << Prefix << OptionNumberText(Missing[I]) << (I + 1 == Missing.size() ? ")" : "");
    }
    Listing.Out << "\n";
  }
  return *Values;
}

void ListOption(BOOT_LISTING &Listing, const std::string &Name, const EFI_VARIABLE_FILE &Variable,
                nlohmann::ordered_json &Entries) {
  std::string Error;
  std::optional<LOAD_OPTION_REPORT> Decoded;
  if (Variable.Bytes) {
    Decoded =
        ReportLoadOption(*Variable.Bytes, LOAD_OPTION_FORM::Efivarfs, Listing.Options, &Error);
  } else {
    Error = Variable.Error;
  }
  nlohmann::ordered_json Entry = {{"name", Name}};
  if (!Decoded) {
    Listing.Failed = true;
    Entry["error"] = Error;
    Entries.push_back(Entry);
    if (!Listing.Report.Json)
      Listing.Out << Name << "  (cannot decode: " << ShownText(Error) << ")\n";
    return;
  }
  const LOAD_OPTION_VIEW &View = Decoded->View;
  const bool Active = (View.Attributes & LOAD_OPTION_ACTIVE) != 0;
  Entry["active"] = Active;
  const bool Next = Name == Listing.NextEntry;
  if (Next) Entry["next"] = true;
  Entry.update(LoadOptionJson(*Decoded));
  Entries.push_back(Entry);
  for (const std::string &Warning : View.Warnings) {
    Listing.Warned = true;
    Listing.Err << "devpath: " << Name << ": warning: " << ShownText(Warning) << "\n";
  }
  if (Listing.Report.Json) return;
  Listing.Out << Name << (Active ? "* " : "  ") << ShownText(Utf16ToUtf8(View.Description));
  for (const std::string &Text : Decoded->PathTexts) Listing.Out << "\t" << ShownText(Text);
  if (auto Text = OptionalDataText(View.OptionalData)) {
    Listing.Out << "\t\"" << ShownText(Utf16ToUtf8(*Text)) << "\"";
  } else if (!View.OptionalData.empty()) {
    Listing.Out << "\t" << FormatHexBytes(View.OptionalData.data(), View.OptionalData.size());
  }
  if (Next) Listing.Out << "\t(BootNext)";
  Listing.Out << "\n";
}

// The options of one kind: those in the order variable first, in its order, then the rest in
// numeric order.
void ListKind(BOOT_LISTING &Listing, const OPTION_KIND &Kind) {
  std::vector<unsigned> Order;
  if (Kind.Order != nullptr) Order = ListOrder(Listing, Kind.Order, Kind.Prefix);
  std::vector<unsigned> Present;
  for (const auto &[Name, Variable] : Listing.Variables) {
    if (auto Number = OptionNumber(Name, Kind.Prefix)) Present.push_back(*Number);
  }
  std::vector<unsigned> Shown;
  for (unsigned Number : Order) {
    if (std::find(Present.begin(), Present.end(), Number) != Present.end() &&
        std::find(Shown.begin(), Shown.end(), Number) == Shown.end()) {
      Shown.push_back(Number);
    }
  }
  for (unsigned Number : Present) {
    if (std::find(Shown.begin(), Shown.end(), Number) == Shown.end()) Shown.push_back(Number);
  }
  nlohmann::ordered_json Entries = nlohmann::ordered_json::array();
  for (unsigned Number : Shown) {
    const std::string Name = Kind.Prefix + OptionNumberText(Number);
    ListOption(Listing, Name, Listing.Variables.at(Name), Entries);
  }
  Listing.Json[Kind.Prefix] = Entries;
}

}  // namespace

int RunBoot(const std::string &Folder, bool All, const RENDER_OPTIONS &Options,
            const REPORT_OPTIONS &Report, std::ostream &Out, std::ostream &Err) {
  std::string Error;
  const auto Variables = ReadGlobalVariables(Folder, &Error);
  if (!Variables) {
    Err << "devpath: " << ShownText(Error) << "\n";
    return EXIT_BAD_INPUT;
  }
  LIBRARY_ENVIRONMENT Environment;
  BOOT_LISTING Listing{*Variables, Options, Report, Out, Err, nlohmann::ordered_json::object(),
                       false,      false,   ""};
  for (const char *Name : {"BootCurrent", "Timeout", "BootNext"}) ListScalar(Listing, Name);
  if (Listing.Json.contains("BootNext") && Listing.Json["BootNext"].is_number()) {
    Listing.NextEntry = "Boot" + OptionNumberText(Listing.Json["BootNext"].get<unsigned>());
  }
  for (const OPTION_KIND &Kind : OptionKinds) {
    if (All || !Kind.OnlyWithAll) ListKind(Listing, Kind);
  }
  if (Report.Json) {
    WriteJsonDocument(Listing.Json, Out);
  }
  if (Listing.Failed) Err << "devpath: some variables could not be decoded\n";
  return Listing.Failed || (Report.Strict && Listing.Warned) ? EXIT_BAD_INPUT : EXIT_DONE;
}
