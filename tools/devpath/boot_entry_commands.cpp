// SPDX-License-Identifier: MIT
#include "tools/devpath/boot_entry_commands.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/common/shown_text.h"
#include "tools/devpath/devpath_commands.h"
#include "tools/devpath/efi_variables.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/library_environment.h"
#include "tools/devpath/partition_table.h"
#include "tools/devpath/variable_store.h"

namespace {

using VARIABLES = std::map<std::string, EFI_VARIABLE_FILE>;

// EFI_VARIABLE_NON_VOLATILE | BOOTSERVICE_ACCESS | RUNTIME_ACCESS, as the boot manager's own
// variables carry them.
constexpr uint32_t BootVariableAttributes = 0x00000007;

// One row ties the word of --kind to the two variable names it stands for, so the commands work on
// any kind without branching on it, except where BootNext matters.
struct ENTRY_KIND {
  const char *Word;    // --kind
  const char *Prefix;  // Boot####
  const char *Order;   // BootOrder
};

const ENTRY_KIND EntryKinds[] = {
    {"boot", "Boot", "BootOrder"},
    {"driver", "Driver", "DriverOrder"},
    {"sysprep", "SysPrep", "SysPrepOrder"},
};

// The next and timeout commands offer no --kind. A word that matches no row, an empty one
// included, ends at the boot row, whose prefix RunNext needs. The reference stays valid because
// the table is static.
const ENTRY_KIND &KindOf(const BOOT_ENTRY_VALUES &Values) {
  for (const ENTRY_KIND &Kind : EntryKinds) {
    if (Values.Kind == Kind.Word) return Kind;
  }
  return EntryKinds[0];  // the option's check admits no other word
}

// An entry number as efibootmgr takes it: 1 to 4 hexadecimal digits (0x in front allowed), or
// the variable's name.
std::optional<unsigned> ParseEntryNumber(std::string Text, const ENTRY_KIND &Kind) {
  // The name is stripped before the 0x, so "Boot0002", "0x2" and "2" all give 2. The prefix must
  // match in case and belong to the chosen kind: "Driver0002" is refused under boot.
  if (Text.rfind(Kind.Prefix, 0) == 0) Text = Text.substr(std::string(Kind.Prefix).size());
  if (Text.rfind("0x", 0) == 0 || Text.rfind("0X", 0) == 0) Text = Text.substr(2);
  // Checked after stripping, so a bare "Boot" or "0x" is refused. Four digits at most also keep
  // the result within 0xFFFF, which Uint16Bytes relies on.
  if (Text.empty() || Text.size() > 4) return std::nullopt;
  unsigned Number = 0;
  for (char Digit : Text) {
    const int Value = Digit >= '0' && Digit <= '9'   ? Digit - '0'
                      : Digit >= 'a' && Digit <= 'f' ? Digit - 'a' + 10
                      : Digit >= 'A' && Digit <= 'F' ? Digit - 'A' + 10
                                                     : -1;
    if (Value < 0) return std::nullopt;
    // "1F" goes 1, then 1 * 16 + 15 = 31.
    Number = Number * 16 + unsigned(Value);
  }
  return Number;
}

// Low byte first, as UEFI stores a UINT16: 0x0102 becomes 02 01. Bits above the sixteenth would be
// lost, so callers pass values up to 0xFFFF only.
std::vector<uint8_t> Uint16Bytes(const std::vector<unsigned> &Values) {
  std::vector<uint8_t> Bytes;
  for (unsigned Value : Values) {
    Bytes.push_back(uint8_t(Value));
    Bytes.push_back(uint8_t(Value >> 8));
  }
  return Bytes;
}

// For the summary of a change, not for the variable's data: 2 and 0 give "0002,0000".
std::string NumberList(const std::vector<unsigned> &Numbers) {
  std::string Line;
  for (unsigned Number : Numbers) Line += (Line.empty() ? "" : ",") + OptionNumberText(Number);
  return Line.empty() ? "(empty)" : Line;
}

// The store as read, with what each command needs of it.
class Store {
 public:
  // Values is kept by reference and must outlive the store.
  explicit Store(const BOOT_ENTRY_VALUES &Values) : Values(Values), Kind(KindOf(Values)) {}

  // Has, Existing, Uint16s and AttributesOf answer from this one snapshot, so it must come before
  // them: until then every variable seems absent. Nothing is read again after a change is applied.
  bool Read(std::ostream &Err) {
    std::string Error;
    auto Read = ReadGlobalVariables(Values.Dir, &Error);
    if (!Read) return Fail(Err, Error);
    Variables = std::move(*Read);
    return true;
  }

  bool Has(const std::string &Name) const { return Variables.count(Name) != 0; }
  std::string EntryName(unsigned Number) const { return Kind.Prefix + OptionNumberText(Number); }

  // The number an argument names; false with a message when it is none.
  bool Number(const std::string &Text, unsigned &Number, std::ostream &Err) const {
    const auto Parsed = ParseEntryNumber(Text, Kind);
    if (!Parsed) {
      return Fail(Err, "'" + Text + "' is not an entry number (1 to 4 hexadecimal digits)");
    }
    Number = *Parsed;
    return true;
  }

  // The entry must be there to be changed.
  bool Existing(unsigned Number, std::ostream &Err) const {
    // Fail returns false, so this yields true for a present entry and otherwise prints the message
    // and yields false.
    return Has(EntryName(Number)) || Fail(Err, "there is no " + EntryName(Number));
  }

  // The UINT16s of a variable that is absent (none) or well formed; false with a message for
  // one that is broken, which no command overwrites unseen.
  bool Uint16s(const std::string &Name, std::vector<unsigned> &Numbers, std::ostream &Err) const {
    // An absent variable and one with only its attribute word both leave Numbers empty with a
    // result of true, so callers cannot tell them apart here.
    Numbers.clear();
    const auto Found = Variables.find(Name);
    if (Found == Variables.end()) return true;
    if (!Found->second.Bytes) return Fail(Err, Name + ": " + Found->second.Error);
    const std::vector<uint8_t> &Bytes = *Found->second.Bytes;
    // Bytes starts with the four-byte attribute word, and the subtraction counts on it being
    // there. Seven bytes leave 3 of data, which is no whole number of UINT16s.
    if ((Bytes.size() - 4) % 2 != 0) {
      return Fail(Err, Name + " holds " + std::to_string(Bytes.size() - 4) +
                           " bytes, not UINT16s; it is left as it is");
    }
    for (size_t At = 4; At < Bytes.size(); At += 2)
      Numbers.push_back(Bytes[At] | Bytes[At + 1] << 8);
    return true;
  }

  // The attribute word a rewritten variable keeps; new ones get the boot manager's.
  uint32_t AttributesOf(const std::string &Name) const {
    // A variable that could not be read has no word to keep and is treated like a new one.
    const auto Found = Variables.find(Name);
    if (Found == Variables.end() || !Found->second.Bytes) return BootVariableAttributes;
    const std::vector<uint8_t> &B = *Found->second.Bytes;
    // The word is little-endian: 07 00 00 00 gives 7. The top byte is made unsigned before the
    // shift, since 0x80 or more shifted by 24 would not fit a signed int.
    return B[0] | B[1] << 8 | B[2] << 16 | uint32_t(B[3]) << 24;
  }

  // Only builds the change; nothing is written until Apply gets it. The false marks a write, where
  // deletions pass true with no attributes and no data.
  VARIABLE_CHANGE WriteUint16s(const std::string &Name, const std::vector<unsigned> &Numbers,
                               const std::string &Summary) const {
    return {Name, false, AttributesOf(Name), Uint16Bytes(Numbers), Summary};
  }

  // Carries out or (--dry-run) prints the changes; the exit status.
  int Apply(const std::vector<VARIABLE_CHANGE> &Changes, std::ostream &Out,
            std::ostream &Err) const {
    // The commands come here after their own checks, so a dry run refuses the same bad arguments
    // and entries as a real one.
    if (Values.DryRun) {
      DescribeVariableChanges(Values.Dir, Changes, Out);
      return EXIT_DONE;
    }
    std::string Error;
    if (!ApplyVariableChanges(Values.Dir, Changes, &Error)) {
      Fail(Err, Error);
      return EXIT_BAD_INPUT;
    }
    return EXIT_DONE;
  }

  // Returns false so that checks can be chained with || and end in one return. Where an exit
  // status is due, callers discard it with the comma operator or return separately.
  static bool Fail(std::ostream &Err, const std::string &Why) {
    Err << "devpath: " << ShownText(Why) << "\n";
    return false;
  }

  const BOOT_ENTRY_VALUES &Values;
  const ENTRY_KIND &Kind;
  VARIABLES Variables;
};

// CLI11 keeps references to the fields and fills them while parsing, so Values must live until
// then. WithKind is false for the commands that change one fixed variable, BootNext or Timeout.
void AddStoreOptions(CLI::App &Command, BOOT_ENTRY_VALUES &Values, bool WithKind) {
  Command.add_option("--dir", Values.Dir,
                     "the efivarfs folder (default /sys/firmware/efi/efivars)");
  Command.add_flag("--dry-run", Values.DryRun, "print what would be written and deleted, and stop");
  if (WithKind) {
    Command
        .add_option("--kind", Values.Kind,
                    "boot (Boot#### and BootOrder, the default), driver or sysprep")
        ->check(CLI::IsMember({"boot", "driver", "sysprep"}));
  }
}

// The entry's load option with its ACTIVE attribute set or cleared.
int SetActive(const BOOT_ENTRY_VALUES &Values, bool Active, std::ostream &Out, std::ostream &Err) {
  // The variable hides the class name from here on, yet Store::Fail still finds the class, because
  // a name before :: is looked up among types and namespaces only.
  Store Store(Values);
  unsigned Number = 0;
  // The order matters: a malformed number is refused before the folder is read, and Existing can
  // only answer once it has been. It also guarantees that at() below finds the name.
  if (!Store.Number(Values.Number, Number, Err) || !Store.Read(Err) ||
      !Store.Existing(Number, Err)) {
    return EXIT_BAD_INPUT;
  }
  const std::string Name = Store.EntryName(Number);
  const EFI_VARIABLE_FILE &Variable = Store.Variables.at(Name);
  std::string Error;
  // Decoding serves only as a check here. The bit is flipped in the raw bytes, which must first
  // prove to be a load option; everything else in them is written back as it was.
  if (!Variable.Bytes || !DecodeLoadOption(*Variable.Bytes, &Error, LOAD_OPTION_FORM::Efivarfs)) {
    Store::Fail(Err,
                Name + ": " + (Variable.Bytes ? Error : Variable.Error) + "; it is left as it is");
    return EXIT_BAD_INPUT;
  }
  // The variable's attribute word is cut off because the change carries it separately, through
  // AttributesOf.
  std::vector<uint8_t> Data(Variable.Bytes->begin() + 4, Variable.Bytes->end());
  // The load option opens with its own little-endian Attributes, distinct from the variable's, and
  // ACTIVE is bit 0 of the first byte: clearing it turns 0x09 into 0x08.
  Data[0] = Active ? uint8_t(Data[0] | LOAD_OPTION_ACTIVE) : uint8_t(Data[0] & ~LOAD_OPTION_ACTIVE);
  return Store.Apply(
      {{Name, false, Store.AttributesOf(Name), Data, Active ? "ACTIVE set" : "ACTIVE cleared"}},
      Out, Err);
}

}  // namespace

void AddCreateArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values) {
  AddStoreOptions(Command, Values, true);
  Command.add_option("--description", Values.Description, "the entry's description (UTF-8)")
      ->required();
  // Each --path takes a single argument, so the list does not swallow the words after it.
  Command.add_option("--path", Values.Paths, "a device path text; give it again for more")
      ->allow_extra_args(false);
  Command.add_option("--disk", Values.Disk,
                     "a disk image or block device whose partition table gives the HD node");
  // 0 counts as not given in CheckCreateArguments, which is why partitions start from 1.
  Command.add_option("--part", Values.Part, "the partition of --disk, from 1");
  Command.add_option("--loader", Values.Loader, "the file on that partition, as \\EFI\\x\\y.efi");
  Command.add_option("--number", Values.Number, "the entry's number (default: the lowest free)");
  Command.add_flag("--no-order", Values.NoOrder, "leave the order variable as it is");
  Command.add_flag("--force", Values.Force, "replace an entry that exists");
  Command
      .add_option("--attributes", Values.Attributes,
                  "ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY_BOOT, CATEGORY_APP or a number, "
                  "separated by commas (default ACTIVE)")
      ->allow_extra_args(false);
  Command.add_option("--optional-data", Values.OptionalData, "optional data as hexadecimal digits");
}

// Returns the message to show, or an empty string when the arguments fit together.
std::string CheckCreateArguments(const BOOT_ENTRY_VALUES &Values) {
  const bool FromDisk = !Values.Disk.empty() || Values.Part != 0 || !Values.Loader.empty();
  // True when both sources are missing or both are present. With --path and --disk, false == false
  // refuses; with --path alone, false == true passes. One of the three disk options is enough to
  // count as FromDisk.
  if (Values.Paths.empty() == !FromDisk) {
    return "give the entry's path either with --path or with --disk, --part and --loader";
  }
  if (FromDisk && (Values.Disk.empty() || Values.Part == 0 || Values.Loader.empty())) {
    return "--disk, --part (from 1) and --loader go together";
  }
  return "";
}

void AddDeleteArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values) {
  AddStoreOptions(Command, Values, true);
  Command.add_option("NUMBER", Values.Number, "the entry to delete (hexadecimal, as 0002)")
      ->required();
}

void AddOrderArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values) {
  AddStoreOptions(Command, Values, true);
  Command.add_option("ORDER", Values.Order, "the entries in boot order, as 0002,0000,0001")
      ->required();
}

void AddNextArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values) {
  AddStoreOptions(Command, Values, false);
  // Not required, since --clear is the alternative; CheckNextArguments demands exactly one of
  // them.
  Command.add_option("NUMBER", Values.Number, "the Boot#### entry to start the next time once");
  Command.add_flag("--clear", Values.Clear, "delete BootNext");
}

std::string CheckNextArguments(const BOOT_ENTRY_VALUES &Values) {
  // Equal when neither is given (true == true) or both are (false == false).
  return Values.Number.empty() == !Values.Clear ? "give either NUMBER or --clear" : "";
}

// Seconds is taken as text, and RunTimeout checks its form and range.
void AddTimeoutArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values) {
  AddStoreOptions(Command, Values, false);
  Command
      .add_option("SECONDS", Values.Seconds,
                  "seconds the boot manager waits, 0 to 65535 (65535: until a key is pressed)")
      ->required();
}

void AddActivateArguments(CLI::App &Command, BOOT_ENTRY_VALUES &Values) {
  AddStoreOptions(Command, Values, true);
  Command.add_option("NUMBER", Values.Number, "the entry (hexadecimal, as 0002)")->required();
}

// Builds the load option first, then reads the store, picks the number and collects the changes.
// Every refusal before Apply therefore leaves the variables untouched.
int RunCreate(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  LIBRARY_ENVIRONMENT Environment;
  Store Store(Values);
  LOAD_OPTION_SPEC Spec{Values.Description, Values.Paths, LOAD_OPTION_ACTIVE, {}, false};
  std::string Error;
  if (!Values.Disk.empty()) {
    const auto Partition = ReadDiskPartition(Values.Disk, Values.Part, &Error);
    // The comma drops the false that Fail returns and hands back the exit status.
    if (!Partition) return Store::Fail(Err, Error), EXIT_BAD_INPUT;
    // Takes the place of Paths, which CheckCreateArguments requires to be empty when a disk is
    // given.
    Spec.Paths = {HardDriveNodeText(*Partition) + "/" + Values.Loader};
  }
  if (!Values.Attributes.empty()) {
    std::string Joined;
    // Repeated options and comma lists end up the same: ACTIVE and HIDDEN given apart become
    // "ACTIVE,HIDDEN". The parsed value replaces the ACTIVE default instead of adding to it.
    for (const std::string &Part : Values.Attributes) Joined += (Joined.empty() ? "" : ",") + Part;
    const auto Attributes = ParseLoadOptionAttributes(Joined, &Error);
    if (!Attributes) return Store::Fail(Err, "--attributes: " + Error), EXIT_BAD_INPUT;
    Spec.Attributes = *Attributes;
  }
  if (!Values.OptionalData.empty()) {
    const auto Bytes = ParseHexBytes(Values.OptionalData, &Error);
    if (!Bytes) return Store::Fail(Err, "--optional-data: " + Error), EXIT_BAD_INPUT;
    Spec.OptionalData = *Bytes;
  }
  const auto Option = BuildLoadOption(Spec, Err);
  if (!Option || !Store.Read(Err)) return EXIT_BAD_INPUT;

  unsigned Number = 0;
  if (!Values.Number.empty()) {
    if (!Store.Number(Values.Number, Number, Err)) return EXIT_BAD_INPUT;
    if (Store.Has(Store.EntryName(Number)) && !Values.Force) {
      Store::Fail(Err, Store.EntryName(Number) + " exists; give --force to replace it");
      return EXIT_BAD_INPUT;
    }
  } else {
    while (Number <= 0xFFFF && Store.Has(Store.EntryName(Number))) Number++;
    // The loop stops at 0x10000 without looking that name up, so a full set of 65536 entries ends
    // here. A number counts as free when no variable has it, even if the order still names it.
    if (Number > 0xFFFF) return Store::Fail(Err, "every entry number is taken"), EXIT_BAD_INPUT;
  }
  const std::string Name = Store.EntryName(Number);
  std::vector<VARIABLE_CHANGE> Changes = {
      {Name, false, Store.AttributesOf(Name), *Option,
       (Store.Has(Name) ? "replaces the entry: " : "new entry: ") + Values.Description}};
  // The entry is written before the order names it.
  if (!Values.NoOrder) {
    std::vector<unsigned> Order;
    if (!Store.Uint16s(Store.Kind.Order, Order, Err)) return EXIT_BAD_INPUT;
    // Every earlier mention goes before the number is put in front, so it appears once:
    // 0000,0002,0001 with entry 0002 becomes 0002,0000,0001. Replacing an entry with --force thus
    // also moves it to the front.
    Order.erase(std::remove(Order.begin(), Order.end(), Number), Order.end());
    Order.insert(Order.begin(), Number);
    Changes.push_back(Store.WriteUint16s(Store.Kind.Order, Order, NumberList(Order)));
  }
  const int Status = Store.Apply(Changes, Out, Err);
  // The name tells the caller which number was picked; a dry run has created nothing and leaves it
  // out.
  if (Status == EXIT_DONE && !Values.DryRun) Out << Name << "\n";
  return Status;
}

// Gathers up to three changes, the entry's own deletion last. An order or BootNext that cannot be
// parsed stops the command before any of them is applied.
int RunDelete(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  Store Store(Values);
  unsigned Number = 0;
  if (!Store.Number(Values.Number, Number, Err) || !Store.Read(Err) ||
      !Store.Existing(Number, Err)) {
    return EXIT_BAD_INPUT;
  }
  // The order (and BootNext) stop naming the entry before it goes.
  std::vector<VARIABLE_CHANGE> Changes;
  std::vector<unsigned> Order;
  if (!Store.Uint16s(Store.Kind.Order, Order, Err)) return EXIT_BAD_INPUT;
  // An order that does not name the entry is not rewritten.
  if (std::find(Order.begin(), Order.end(), Number) != Order.end()) {
    Order.erase(std::remove(Order.begin(), Order.end(), Number), Order.end());
    // A variable holds at least one byte: an order left empty is deleted.
    Changes.push_back(Order.empty()
                          ? VARIABLE_CHANGE{Store.Kind.Order, true, 0, {}, "now empty"}
                          : Store.WriteUint16s(Store.Kind.Order, Order, NumberList(Order)));
  }
  // BootNext holds the number of a Boot#### entry, so deleting Driver0002 must not clear a
  // BootNext of 0002.
  if (std::string(Store.Kind.Prefix) == "Boot") {
    std::vector<unsigned> Next;
    if (!Store.Uint16s("BootNext", Next, Err)) return EXIT_BAD_INPUT;
    // A BootNext with no value or several is left alone.
    if (Next.size() == 1 && Next[0] == Number) {
      Changes.push_back({"BootNext", true, 0, {}, "it named " + Store.EntryName(Number)});
    }
  }
  Changes.push_back({Store.EntryName(Number), true, 0, {}, ""});
  return Store.Apply(Changes, Out, Err);
}

// Replaces the whole order with the list given: entries left out of it drop from the order, though
// their variables stay.
int RunOrder(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  Store Store(Values);
  if (!Store.Read(Err)) return EXIT_BAD_INPUT;
  std::vector<unsigned> Order;
  size_t Start = 0;
  // "0002,0000" is cut at 4 and at its end, 9; Start then becomes 10 and the loop ends. The <=
  // lets an empty list or a trailing comma yield an empty piece, which Number refuses.
  while (Start <= Values.Order.size()) {
    const size_t Comma = std::min(Values.Order.find(',', Start), Values.Order.size());
    unsigned Number = 0;
    if (!Store.Number(Values.Order.substr(Start, Comma - Start), Number, Err) ||
        !Store.Existing(Number, Err)) {
      return EXIT_BAD_INPUT;
    }
    // Numbers are compared, not their text, so "2,0002" counts as a repeat.
    if (std::find(Order.begin(), Order.end(), Number) != Order.end()) {
      return Store::Fail(Err, OptionNumberText(Number) + " is given twice"), EXIT_BAD_INPUT;
    }
    Order.push_back(Number);
    Start = Comma + 1;
  }
  return Store.Apply({Store.WriteUint16s(Store.Kind.Order, Order, NumberList(Order))}, Out, Err);
}

int RunNext(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  Store Store(Values);
  if (!Store.Read(Err)) return EXIT_BAD_INPUT;
  if (Values.Clear) {
    // Clearing what is absent succeeds without a change, so the command can be repeated.
    if (!Store.Has("BootNext")) return EXIT_DONE;  // nothing to clear
    return Store.Apply({{"BootNext", true, 0, {}, ""}}, Out, Err);
  }
  unsigned Number = 0;
  // The entry must exist as a Boot#### variable, but it need not be in BootOrder.
  if (!Store.Number(Values.Number, Number, Err) || !Store.Existing(Number, Err)) {
    return EXIT_BAD_INPUT;
  }
  return Store.Apply({Store.WriteUint16s("BootNext", {Number}, OptionNumberText(Number))}, Out,
                     Err);
}

int RunTimeout(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  Store Store(Values);
  const std::string &Text = Values.Seconds;
  unsigned long Seconds = 0;
  // Five digits at most keep std::stoul from overflowing or throwing; 99999 gets through here and
  // fails the range check below. Signs, spaces and longer forms such as "000030" are refused.
  const bool Digits =
      !Text.empty() && Text.size() <= 5 &&
      std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
  if (Digits) Seconds = std::stoul(Text);
  if (!Digits || Seconds > 0xFFFF) {
    return Store::Fail(Err, "'" + Text + "' is not a timeout, 0 to 65535 seconds"), EXIT_BAD_INPUT;
  }
  if (!Store.Read(Err)) return EXIT_BAD_INPUT;
  // 65535 is stored like any other value; only its summary differs, since UEFI reads 0xFFFF as no
  // countdown.
  return Store.Apply({Store.WriteUint16s("Timeout", {unsigned(Seconds)},
                                         Seconds == 0xFFFF ? "wait indefinitely"
                                                           : std::to_string(Seconds) + " seconds")},
                     Out, Err);
}

int RunActivate(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  return SetActive(Values, true, Out, Err);
}

// The entry keeps its variable and its place in the order, as SetActive changes that one variable
// alone.
int RunDeactivate(const BOOT_ENTRY_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  return SetActive(Values, false, Out, Err);
}
