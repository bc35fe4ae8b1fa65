// SPDX-License-Identifier: MIT
#include "sim/board/board_file.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>

#include "sim/board/controller_fault_names.h"
#include "sim/board/faulty_target.h"
#include "sim/board/serial_eeprom.h"
#include "sim/board/target_models.h"
#include "sim/support/whole_file.h"

namespace {

// A board file is a few kilobytes of text; a larger one is refused rather than read on.
constexpr size_t LargestBoardFile = 16 << 20;
// The TOML reader goes one call deeper for each part of a dotted key or table header, so a key
// of tens of thousands of parts overflows the stack; a key lies on one line, and no board file
// needs more than a few dots on one.
constexpr size_t MostDotsOnALine = 1000;
// Inclusive upper bound for fifo-depth; the lower bound is 1.
constexpr int64_t LargestFifo = 256;
// Serves both as the required alignment and as the length of a register block in the range checks
// below.
constexpr int64_t BarAlignment = 0x1000;
// Register blocks must lie where the simulation keeps physical addresses (the image runner
// reserves 1 MiB to 64 GiB) and outside the PCI configuration window, which hides them.
constexpr int64_t LowestBar = 0x100000, BarEnd = 0x1000000000;

// One complaint about the file. The position is kept apart from the text because faults are
// collected in table order, which need not be file order, and ParseBoardText picks the earliest by
// position.
struct FAULT {
  toml::source_position At;
  std::string Message;
};

// At least two digits, with the sign in front: 5 gives 0x05 and -5 gives -0x05. A sign, the
// prefix, sixteen digits and the NUL make 20 characters, which fit in Text.
std::string Hex(int64_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, Value < 0 ? "-0x%02llX" : "0x%02llX",
                (unsigned long long)(Value < 0 ? -Value : Value));
  return Text;
}

// Text from the file with control characters shown as \xNN, so that a message stays one line.
std::string OneLine(std::string_view Text) {
  std::string Shown;
  for (const char Character : Text) {
    // Plain char may be signed. Without the conversion a UTF-8 byte from 0x80 up could be
    // negative, compare below 0x20 and be escaped; as it is, such bytes pass through unchanged,
    // while a newline becomes \x0A.
    const unsigned char Byte = static_cast<unsigned char>(Character);
    if (Byte < 0x20 || Byte == 0x7F) {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
      Shown += Escape;
    } else {
      Shown += Character;
    }
  }
  return Shown;
}

std::string Quoted(std::string_view Text) { return "'" + OneLine(Text) + "'"; }

std::string Join(const std::vector<std::string_view> &Words) {
  std::string Text;
  // The separator goes in front of a word once Text holds something, so db and dbx give "db, dbx"
  // and an empty list gives an empty text.
  for (std::string_view Word : Words) Text += (Text.empty() ? "" : ", ") + std::string(Word);
  return Text;
}

// Walks one parsed file and collects every fault with its position.
class Reader {
 public:
  Reader(std::string Directory) : Directory(std::move(Directory)) {}

  // Reading goes on after a fault, so Board may end up partly filled. It is meaningful only when
  // Faults is still empty afterwards.
  void Read(const toml::table &Root, BOARD_DESCRIPTION &Board) {
    for (auto &&[Key, Node] : Root) {
      if (Key == "clock") {
        if (const toml::table *Clock = TableAt(Key, Node)) ReadClock(*Clock, Board);
      } else if (Key == "controller") {
        if (const toml::table *Controllers = TableAt(Key, Node))
          ReadControllers(*Controllers, Board);
      } else if (Key == "secure-boot") {
        if (const toml::table *Table = TableAt(Key, Node)) ReadSecureBoot(*Table, Board);
      } else {
        Unknown(Key, "the board", {"clock", "controller", "secure-boot"});
      }
    }
  }

  // Read by the caller once Read() returns. ReadTarget also compares its size before and after a
  // group of checks to learn whether one of them failed.
  std::vector<FAULT> Faults;

 private:
  // Records the fault and returns, so the caller has to leave or skip the bad value itself. Only
  // the start of the region is kept.
  void Fail(const toml::source_region &Where, std::string Message) {
    Faults.push_back({Where.begin, std::move(Message)});
  }
  // Points at the key rather than its value, and lists the keys that would have been accepted in
  // that place.
  void Unknown(const toml::key &Key, std::string_view Where, std::vector<std::string_view> Known) {
    Fail(Key.source(), "unknown key " + Quoted(Key.str()) + " in " + std::string(Where) +
                           " (known: " + Join(Known) + ")");
  }
  const toml::table *TableAt(const toml::key &Key, const toml::node &Node) {
    if (const toml::table *Table = Node.as_table()) return Table;
    Fail(Node.source(), Quoted(Key.str()) + " must be a table");
    return nullptr;
  }

  // An integer in [Lowest, Highest]; nullopt (with a fault) otherwise.
  std::optional<int64_t> Integer(const toml::key &Key, const toml::node &Node, int64_t Lowest,
                                 int64_t Highest, bool InHex = false) {
    // Null for a TOML float too, so 1.0 is refused where 1 is accepted.
    const auto *Value = Node.as_integer();
    if (Value == nullptr) {
      Fail(Node.source(), Quoted(Key.str()) + " must be an integer");
      return std::nullopt;
    }
    const int64_t Number = Value->get();
    // Both bounds are inclusive. A fifo-depth of 300 gives "'fifo-depth' is 300, outside 1..256";
    // with InHex the three numbers are shown in hexadecimal instead.
    if (Number < Lowest || Number > Highest) {
      auto Show = [InHex](int64_t N) { return InHex ? Hex(N) : std::to_string(N); };
      Fail(Node.source(), Quoted(Key.str()) + " is " + Show(Number) + ", outside " + Show(Lowest) +
                              ".." + Show(Highest));
      return std::nullopt;
    }
    return Number;
  }
  std::optional<bool> Boolean(const toml::key &Key, const toml::node &Node) {
    if (const auto *Value = Node.as_boolean()) return Value->get();
    Fail(Node.source(), Quoted(Key.str()) + " must be true or false");
    return std::nullopt;
  }
  std::optional<std::string> String(const toml::key &Key, const toml::node &Node) {
    if (const auto *Value = Node.as_string()) return Value->get();
    Fail(Node.source(), Quoted(Key.str()) + " must be a string");
    return std::nullopt;
  }

  // [secure-boot]: db and dbx, each a list of files next to the board file.
  void ReadSecureBoot(const toml::table &Table, BOARD_DESCRIPTION &Board) {
    // Done before the keys are looked at, so a table with neither db nor dbx still leaves
    // SecureBoot set, with both lists empty.
    Board.SecureBoot.emplace();
    for (auto &&[Key, Node] : Table) {
      if (Key == "db" || Key == "dbx") {
        ReadSecureBootFiles(Key, Node, Key == "db" ? Board.SecureBoot->Db : Board.SecureBoot->Dbx);
      } else {
        Unknown(Key, "[secure-boot]", {"db", "dbx"});
      }
    }
  }
  void ReadSecureBootFiles(const toml::key &Key, const toml::node &Node,
                           std::vector<SECURE_BOOT_FILE> &Files) {
    // A certificate is a few KiB and a digest 64 digits; far more is no db or dbx entry.
    constexpr uint64_t LargestEntryFile = 1 << 20;
    const toml::array *List = Node.as_array();
    if (List == nullptr) {
      Fail(Node.source(), Quoted(Key.str()) + " must be a list of file names");
      return;
    }
    // A bad item is skipped and the rest are still read, so one pass records the faults of the
    // whole list. The list's key stands in for the item's name in messages, as items have none.
    for (const toml::node &Item : *List) {
      const auto Name = String(Key, Item);
      if (!Name) continue;
      if (Name->find('\0') != std::string::npos) {
        Fail(Item.source(),
             "the " + std::string(Key.str()) + " file " + Quoted(*Name) + " has a NUL in its name");
        continue;
      }
      const std::filesystem::path Path = std::filesystem::path(Directory) / *Name;
      WHOLE_FILE File = ReadWholeFile(Path.string(), LargestEntryFile);
      if (!File) {
        Fail(Item.source(), "cannot read the " + std::string(Key.str()) + " file " +
                                Quoted(Path.string()) + ": " + OneLine(File.Error.Reason));
        continue;
      }
      // The stored path is already joined with Directory, so it can be used without knowing where
      // the board file was.
      Files.push_back({Path.string(), std::move(File.Bytes)});
    }
  }

  void ReadClock(const toml::table &Clock, BOARD_DESCRIPTION &Board) {
    for (auto &&[Key, Node] : Clock) {
      if (Key == "ticks-per-counter-read") {
        // Zero is refused. With the key left out the optional stays unset, and BuildBoard then
        // leaves the clock's own step alone.
        if (auto Value = Integer(Key, Node, 1, INT64_MAX)) Board.TicksPerCounterRead = *Value;
      } else if (Key == "ticks-per-controller-cycle") {
        if (auto Value = Integer(Key, Node, 1, INT64_MAX)) Board.TicksPerControllerCycle = *Value;
      } else {
        Unknown(Key, "[clock]", {"ticks-per-counter-read", "ticks-per-controller-cycle"});
      }
    }
  }

  void ReadControllers(const toml::table &Controllers, BOARD_DESCRIPTION &Board) {
    // Holds the controller number and the position of its address, for naming the earlier one when
    // two addresses clash.
    std::vector<std::pair<unsigned, toml::source_position>> Blocks;  // preassigned, so far
    for (auto &&[Key, Node] : Controllers) {
      const std::string_view Name = Key.str();
      // The length is tested first, so Name[0] exists when it is compared. "00" and "4" are both
      // refused, as is an empty key.
      if (Name.size() != 1 || Name[0] < '0' || Name[0] >= char('0' + SimBoard::CONTROLLER_COUNT)) {
        Fail(Key.source(), "no controller " + Quoted(Name) + ": the controllers are 0 to 3");
        continue;
      }
      if (const toml::table *Controller = TableAt(Key, Node)) {
        CONTROLLER_DESCRIPTION &Read = Board.Controllers[Name[0] - '0'];
        ReadController(*Controller, Read);
        // Absent controllers and those without a preassigned address cannot clash. A nonzero
        // BarAddress also proves that the table has a bar0-address key, which the dereference
        // below relies on: ReadController sets the field from nothing else.
        if (!Read.Present || Read.BarAddress == 0) continue;
        // Two register blocks at one address would both answer every access to it.
        const toml::node &Address = *Controller->get("bar0-address");
        for (const auto &[Other, At] : Blocks) {
          // Comparing for equality is enough, because accepted addresses are multiples of 0x1000
          // and two different ones therefore lie at least 0x1000 apart.
          if (Board.Controllers[Other].BarAddress == Read.BarAddress) {
            Fail(Address.source(), "'bar0-address' " + Hex(int64_t(Read.BarAddress)) +
                                       " is controller " + std::to_string(Other) +
                                       "'s register block too (its BAR0 at line " +
                                       std::to_string(At.line) + ")");
          }
        }
        // Added even after a clash, so three controllers at one address give three faults: the
        // second against the first, and the third against both.
        Blocks.emplace_back(unsigned(Name[0] - '0'), Address.source().begin);
      }
    }
  }

  void ReadController(const toml::table &Table, CONTROLLER_DESCRIPTION &Controller) {
    // Having a table is enough to be present; "present = false" overrides this. The other settings
    // of an absent controller are still read and checked.
    Controller.Present = true;
    const toml::node *Address = nullptr;
    for (auto &&[Key, Node] : Table) {
      if (Key == "present") {
        if (auto Value = Boolean(Key, Node)) Controller.Present = *Value;
      } else if (Key == "bar0-width") {
        const auto *Width = Node.as_integer();
        // Two separate values rather than a range, so Integer, which would let 33 to 63 through,
        // is not used.
        if (Width == nullptr || (Width->get() != 32 && Width->get() != 64)) {
          Fail(Node.source(), "'bar0-width' must be 32 or 64");
        } else {
          Controller.Bar64 = Width->get() == 64;
        }
      } else if (Key == "bar0-address") {
        // Only remembered here. The check needs Bar64, and bar0-width may come later in the loop.
        Address = &Node;
      } else if (Key == "fifo-depth") {
        if (auto Value = Integer(Key, Node, 1, LargestFifo))
          Controller.FifoDepth = unsigned(*Value);
      } else if (Key == "enable-latency") {
        if (auto Value = Integer(Key, Node, 0, INT64_MAX)) Controller.EnableLatency = *Value;
      } else if (Key == "disable-latency") {
        if (auto Value = Integer(Key, Node, 0, INT64_MAX)) Controller.DisableLatency = *Value;
      } else if (Key == "faults") {
        // The names are tried on a throwaway ControllerFaults and kept as text;
        // DescribedControllerFaults applies them to the real one when the board is built.
        Controller.Faults = FaultNames(Key, Node, [](const std::string &Name) {
          ControllerFaults Faults;
          return ApplyControllerFault(Name, Faults);
        });
      } else if (Key == "target") {
        ReadTargets(Key, Node, Controller);
      } else {
        Unknown(Key, "a controller",
                {"present", "bar0-width", "bar0-address", "fifo-depth", "enable-latency",
                 "disable-latency", "faults", "target"});
      }
    }
    // The address is checked against the width, wherever in the table each of them stands.
    if (Address != nullptr) {
      const toml::key Key("bar0-address");
      // The wide range lets Integer deal with non-integers and negative numbers, while the chain
      // below gives a more exact reason for the rest. Its order matters, since the first match is
      // the one reported: 0x200000000 without bar0-width = 64 is told about the width.
      if (auto Value = Integer(Key, *Address, 0, INT64_MAX, true)) {
        if (*Value == 0) {
          Fail(Address->source(),
               "'bar0-address' 0 is no address: leave the key out for a BAR0 "
               "the firmware has not assigned");
        } else if (!Controller.Bar64 && *Value > 0xFFFFFFFFll) {
          Fail(Address->source(), "'bar0-address' " + Hex(*Value) +
                                      " does not fit a 32-bit BAR0 (give bar0-width = 64)");
        } else if (*Value < LowestBar || *Value > BarEnd - BarAlignment) {
          // The whole block has to fit, so the highest address accepted is 0x1000000000 - 0x1000 =
          // 0xFFFFFF000.
          Fail(Address->source(), "'bar0-address' " + Hex(*Value) +
                                      " lies outside the simulated physical range 0x100000.."
                                      "0xFFFFFFFFF");
        } else if (*Value + BarAlignment > int64_t(SimBoard::CONFIG_BASE) &&
                   *Value < int64_t(SimBoard::CONFIG_BASE + SimBoard::CONFIG_SIZE)) {
          // Tests for overlap, not just for the start address. A block at 0xDFFFF000 ends exactly
          // at 0xE0000000 and passes, while one at 0xDFFFF800 reaches 0x800 bytes into the window
          // and is reported here, before its alignment is looked at.
          Fail(Address->source(),
               "'bar0-address' " + Hex(*Value) +
                   " lies in the PCI configuration window 0xE0000000..0xEFFFFFFF");
        } else if (*Value % BarAlignment != 0) {
          Fail(Address->source(),
               "'bar0-address' " + Hex(*Value) + " is not a multiple of 4 KiB (0x1000)");
        } else {
          // The one place that sets BarAddress, so a nonzero value has passed all the checks
          // above. After a fault it keeps the 0 that means no address.
          Controller.BarAddress = uint64_t(*Value);
        }
      }
    }
  }

  // Shared by controllers and targets, which differ only in the predicate that says whether a name
  // is known. Unknown names are reported and left out; known ones keep their order in the file,
  // repeats included.
  template <typename Known>
  std::vector<std::string> FaultNames(const toml::key &Key, const toml::node &Node, Known IsKnown) {
    std::vector<std::string> Names;
    const toml::array *List = Node.as_array();
    if (List == nullptr) {
      Fail(Node.source(), Quoted(Key.str()) + " must be a list of fault names");
      return Names;
    }
    for (const toml::node &Element : *List) {
      const auto *Name = Element.as_string();
      if (Name == nullptr || !IsKnown(Name->get())) {
        Fail(Element.source(), Name == nullptr ? "a fault is a name in quotes"
                                               : "unknown fault " + Quoted(Name->get()));
        continue;
      }
      Names.push_back(Name->get());
    }
    return Names;
  }

  void ReadTargets(const toml::key &Key, const toml::node &Node,
                   CONTROLLER_DESCRIPTION &Controller) {
    const toml::array *List = Node.as_array();
    // Past this check the elements are all tables, which is why the result of as_table() is
    // dereferenced below without a test.
    if (List == nullptr || !List->is_array_of_tables()) {
      Fail(Node.source(), "'target' must be tables, each headed [[controller.N.target]]");
      return;
    }
    // Local to one call, so an address has to be unique on its own controller only; two
    // controllers may both have a target at 0x50.
    std::map<uint8_t, toml::source_position> Taken;
    for (const toml::node &Element : *List) {
      TARGET_DESCRIPTION Target;
      const toml::node *AddressNode = nullptr;
      // A target that failed here does not claim its address, so a later one at the same address
      // is not reported as a duplicate of it.
      if (!ReadTarget(*Element.as_table(), Target, AddressNode)) continue;
      // emplace leaves an existing entry alone, so Previous keeps pointing at the first target
      // with this address, however many follow.
      auto [Previous, New] = Taken.emplace(Target.Address, AddressNode->source().begin);
      if (!New) {
        Fail(AddressNode->source(), "two targets at address " + Hex(Target.Address) +
                                        " (the first at line " +
                                        std::to_string(Previous->second.line) + ")");
        continue;
      }
      Controller.Targets.push_back(std::move(Target));
    }
  }

  // False when the target cannot be placed (no usable address or model).
  bool ReadTarget(const toml::table &Table, TARGET_DESCRIPTION &Target,
                  const toml::node *&AddressNode) {
    // Address and model are both checked before giving up, so a target with two mistakes records
    // both. The count shows afterwards whether either check failed.
    const size_t FaultsBefore = Faults.size();
    const toml::node *ModelNode = Table.get("model");
    AddressNode = Table.get("address");
    if (AddressNode == nullptr || ModelNode == nullptr) {
      // With both keys missing, the address is the one named.
      Fail(Table.source(),
           std::string("a target needs '") + (AddressNode == nullptr ? "address" : "model") + "'");
      return false;
    }
    // The common rows must begin with the address row: its bounds are the range of addresses
    // accepted below.
    const TARGET_PROPERTY &AddressRow = CommonTargetProperties()[0];
    uint8_t Address = 0;
    if (auto Value = Integer(toml::key("address"), *AddressNode, 0, INT64_MAX, true)) {
      if (*Value < AddressRow.Lowest || *Value > AddressRow.Highest) {
        Fail(AddressNode->source(), "address " + Hex(*Value) + " is outside " +
                                        Hex(AddressRow.Lowest) + ".." + Hex(AddressRow.Highest));
      } else {
        Address = uint8_t(*Value);
      }
    }
    const TARGET_MODEL_ROW *Row = nullptr;
    if (auto Model = String(toml::key("model"), *ModelNode)) {
      Row = FindTargetModel(*Model);
      if (Row != nullptr) {
        // Replaces the whole of Target with the model's defaults, so it has to come before any
        // property is read. For an EEPROM the model name is also the part name, which later
        // selects the geometry; other models get an empty part.
        Target = DescribeTarget(Row->Model, Address,
                                Row->Model == TARGET_MODEL::Eeprom ? *Model : std::string());
      } else {
        Fail(ModelNode->source(),
             "unknown model " + Quoted(*Model) + " (known: " + Join(TargetModelNames()) + ")");
      }
    }
    // Also keeps a null Row from going further, since an unknown model or one that is not a string
    // has added a fault.
    if (Faults.size() != FaultsBefore) return false;

    // The contents come from one key of those that hold them.
    const toml::node *Contents = nullptr;
    const TARGET_PROPERTY *ContentsRow = nullptr;
    for (auto &&[Key, Node] : Table) {
      // Common keys are looked up before the model's own. A key that belongs to a different model
      // is found in neither and is reported as unknown, with the keys this model takes.
      const TARGET_PROPERTY *Property = FindProperty(CommonTargetProperties(), Key.str());
      if (Property == nullptr) Property = FindProperty(Row->Properties, Key.str());
      if (Property == nullptr) {
        std::vector<std::string_view> Known;
        for (const TARGET_PROPERTY &Each : CommonTargetProperties()) Known.push_back(Each.Key);
        for (const TARGET_PROPERTY &Each : Row->Properties) Known.push_back(Each.Key);
        Unknown(Key, "a " + std::string(ModelNode->as_string()->get()) + " target", Known);
        continue;
      }
      // Contents are put off until the loop ends, so that giving them twice is noticed before a
      // file is opened. The first such key is remembered; a second one reports the conflict.
      if (Property->Kind == PROPERTY_KIND::ByteList || Property->Kind == PROPERTY_KIND::BytesFile) {
        if (Contents == nullptr) {
          Contents = &Node;
          ContentsRow = Property;
        } else if (ContentsRow != nullptr) {
          // Told at the later of the two, naming them in the row's order.
          const bool NewFirst = Node.source().begin < Contents->source().begin;
          // Pointer order stands for row order here, which requires both rows to come from the
          // same table of properties.
          const bool RowFirst = Property < ContentsRow;
          Fail(NewFirst ? Contents->source() : Node.source(),
               std::string("give the contents as '") + (RowFirst ? Property : ContentsRow)->Key +
                   "' or as '" + (RowFirst ? ContentsRow : Property)->Key + "', not both");
          // Marks the conflict as told: Contents stays set, so a further contents key adds no
          // second message, and the null row stops the reading after the loop.
          ContentsRow = nullptr;
        }
        continue;
      }
      ReadProperty(*Property, Key, Node, Target);
    }
    if (Contents != nullptr && ContentsRow != nullptr) {
      ReadProperty(*ContentsRow, toml::key(ContentsRow->Key), *Contents, Target);
    }
    // Still true when a property was faulty. The target then takes part in the check for duplicate
    // addresses, and the recorded fault makes the parse fail anyway.
    return true;
  }

  // Returns a pointer into the rows rather than a copy, or null when no row has the key. The
  // caller compares such pointers for their order.
  static const TARGET_PROPERTY *FindProperty(std::span<const TARGET_PROPERTY> Properties,
                                             std::string_view Key) {
    for (const TARGET_PROPERTY &Property : Properties) {
      if (Key == Property.Key) return &Property;
    }
    return nullptr;
  }

  // One key's value into the field its row names, checked as the row's kind and range say.
  void ReadProperty(const TARGET_PROPERTY &Property, const toml::key &Key, const toml::node &Node,
                    TARGET_DESCRIPTION &Target) {
    // The row's kind decides both how the value is checked and which member type is asked of
    // Field. A row must therefore pair them as here: Byte with uint8_t, Flag with bool, Ticks with
    // uint64_t, Degrees with int. When a check fails, the field keeps the model's default.
    switch (Property.Kind) {
      case PROPERTY_KIND::Address:
      case PROPERTY_KIND::Model:
        return;  // read before the other keys
      case PROPERTY_KIND::Faults:
        // Two steps: the names are first tried on a scratch TARGET_FAULTS, then the accepted ones
        // are switched on in the target.
        for (const std::string &Name : FaultNames(Key, Node, [](const std::string &Name) {
               TARGET_FAULTS Unused;
               return ApplyTargetFault(Name, Unused);
             })) {
          ApplyTargetFault(Name, Target.Faults);
        }
        return;
      case PROPERTY_KIND::Byte:
        if (auto Value = Integer(Key, Node, Property.Lowest, Property.Highest, true))
          Target.*std::get<uint8_t TARGET_DESCRIPTION::*>(Property.Field) = uint8_t(*Value);
        return;
      case PROPERTY_KIND::Flag:
        if (auto Value = Boolean(Key, Node))
          Target.*std::get<bool TARGET_DESCRIPTION::*>(Property.Field) = *Value;
        return;
      case PROPERTY_KIND::Ticks:
        if (auto Value = Integer(Key, Node, Property.Lowest, Property.Highest))
          Target.*std::get<uint64_t TARGET_DESCRIPTION::*>(Property.Field) = uint64_t(*Value);
        return;
      case PROPERTY_KIND::Degrees:
        Degrees(Property, Key, Node, Target.*std::get<int TARGET_DESCRIPTION::*>(Property.Field));
        return;
      case PROPERTY_KIND::ByteList:
        // The geometry is looked up by Target.Part, which ReadTarget fills in for EEPROMs and
        // leaves empty for other models. The two contents kinds therefore belong in EEPROM rows
        // only.
        ReadBytes(Node, *FindEepromGeometry(Target.Part),
                  Target.*std::get<std::vector<uint8_t> TARGET_DESCRIPTION::*>(Property.Field));
        return;
      case PROPERTY_KIND::BytesFile:
        ReadContentsFile(
            Node, *FindEepromGeometry(Target.Part),
            Target.*std::get<std::vector<uint8_t> TARGET_DESCRIPTION::*>(Property.Field));
        return;
      case PROPERTY_KIND::Registers:
        ReadRegisters(
            Node, Target.*std::get<std::vector<RegisterMapTarget::REGISTER> TARGET_DESCRIPTION::*>(
                              Property.Field));
        return;
    }
  }

  void Degrees(const TARGET_PROPERTY &Property, const toml::key &Key, const toml::node &Node,
               int &HalfDegrees) {
    // Takes a TOML integer as well, so 25 and 25.0 mean the same.
    std::optional<double> Value = Node.value<double>();
    if (!Node.is_number() || !Value) {
      Fail(Node.source(), Quoted(Key.str()) + " must be a number of degrees");
      return;
    }
    // The field counts half degrees, so a valid value doubles to a whole number: 25.5 gives 51 and
    // passes, 25.3 gives 50.6 and is refused. A NaN passes both range comparisons but differs from
    // its own floor, so it is refused too.
    const double Doubled = *Value * 2;
    if (Doubled < double(Property.Lowest) || Doubled > double(Property.Highest) ||
        Doubled != std::floor(Doubled)) {
      Fail(Node.source(), Quoted(Key.str()) + " must be a multiple of 0.5 degrees from " +
                              ShowPropertyValue(Property, Property.Lowest) + " to " +
                              ShowPropertyValue(Property, Property.Highest));
      return;
    }
    // Doubled is whole and within the row's range by now, so the cast drops nothing.
    HalfDegrees = int(Doubled);
  }

  void ReadBytes(const toml::node &Node, const EEPROM_GEOMETRY &Geometry,
                 std::vector<uint8_t> &Contents) {
    const toml::array *List = Node.as_array();
    if (List == nullptr) {
      Fail(Node.source(), "'bytes' must be a list of byte values");
      return;
    }
    // Checked before the elements, so a list that is too long gives one fault instead of one for
    // each bad value in it. A shorter list is fine; the rest of the part holds Fill.
    if (List->size() > Geometry.Size) {
      Fail(Node.source(), "'bytes' holds " + std::to_string(List->size()) + " bytes; a " +
                              std::string(Geometry.Name) + " holds " +
                              std::to_string(Geometry.Size));
      return;
    }
    for (const toml::node &Element : *List) {
      // A value outside 0 to 0xFF is reported and skipped. The bytes after it then move down one
      // place, which does no harm because the fault keeps this description from being used.
      if (auto Byte = Integer(toml::key("bytes"), Element, 0, 0xFF, true)) {
        Contents.push_back(uint8_t(*Byte));
      }
    }
  }

  void ReadContentsFile(const toml::node &Node, const EEPROM_GEOMETRY &Geometry,
                        std::vector<uint8_t> &Contents) {
    auto Name = String(toml::key("file"), Node);
    if (!Name) return;
    // The file system would take the name up to the NUL: another file than the one named.
    if (Name->find('\0') != std::string::npos) {
      Fail(Node.source(), "the contents file " + Quoted(*Name) + " has a NUL in its name");
      return;
    }
    const std::filesystem::path Path = std::filesystem::path(Directory) / *Name;
    // No more than the part holds is read, and a FIFO or device is refused before anything
    // waits on it.
    WHOLE_FILE File = ReadWholeFile(Path.string(), Geometry.Size);
    // Tested ahead of the general failure so that the message can name the part and its size. A
    // file of exactly Geometry.Size bytes is accepted.
    if (File.Fault == FILE_FAULT::TooLarge) {
      Fail(Node.source(), Quoted(Path.string()) + " holds more than " +
                              std::to_string(Geometry.Size) + " bytes, all a " +
                              std::string(Geometry.Name) + " holds");
    } else if (!File) {
      Fail(Node.source(), "cannot read the contents file " + Quoted(Path.string()) + ": " +
                              OneLine(File.Error.Reason));
    } else {
      // Replaces the contents as a whole; on the failing paths above they stay as they were.
      Contents = std::move(File.Bytes);
    }
  }

  void ReadRegisters(const toml::node &Node, std::vector<RegisterMapTarget::REGISTER> &Registers) {
    const toml::array *List = Node.as_array();
    // An empty list is a device without registers, as when the key is left out.
    if (List == nullptr || (!List->empty() && !List->is_array_of_tables())) {
      Fail(Node.source(),
           "'registers' must be a list of tables such as { at = 0x00, reset = 0x12 }");
      return;
    }
    static const std::map<std::string, RegisterMapTarget::ACCESS, std::less<>> Accesses = {
        {"read-write", RegisterMapTarget::ACCESS::ReadWrite},
        {"read-only", RegisterMapTarget::ACCESS::ReadOnly},
        {"write-only", RegisterMapTarget::ACCESS::WriteOnly},
    };
    // Remembers where each offset was first given, within this one device.
    std::map<uint8_t, toml::source_position> Taken;
    for (const toml::node &Element : *List) {
      const toml::table &Table = *Element.as_table();
      // What a register gets when its table gives only 'at': reset value 0, readable and writable.
      RegisterMapTarget::REGISTER Register{0, 0, RegisterMapTarget::ACCESS::ReadWrite};
      bool HaveOffset = false;
      for (auto &&[Key, Value] : Table) {
        if (Key == "at") {
          if (auto Offset = Integer(Key, Value, 0, 0xFF, true)) {
            Register.Offset = uint8_t(*Offset);
            HaveOffset = true;
            // A repeated offset is reported at its second use and the register is still appended
            // below; the fault alone makes the parse fail.
            auto [Previous, New] = Taken.emplace(Register.Offset, Value.source().begin);
            if (!New) {
              Fail(Value.source(), "register " + Hex(*Offset) +
                                       " is described twice (first at line " +
                                       std::to_string(Previous->second.line) + ")");
            }
          }
        } else if (Key == "reset") {
          if (auto Reset = Integer(Key, Value, 0, 0xFF, true))
            Register.ResetValue = uint8_t(*Reset);
        } else if (Key == "access") {
          auto Word = String(Key, Value);
          // Goes on to the register's next key, as String has already recorded the fault; the
          // access stays read-write.
          if (!Word) continue;
          auto Found = Accesses.find(*Word);
          if (Found == Accesses.end()) {
            Fail(Value.source(), "'access' must be read-write, read-only or write-only");
          } else {
            Register.Access = Found->second;
          }
        } else {
          Unknown(Key, "a register", {"at", "reset", "access"});
        }
      }
      if (!HaveOffset) {
        // An 'at' that is there but unusable has been reported by Integer, so only a missing one
        // needs a message here.
        if (Table.get("at") == nullptr) Fail(Table.source(), "a register needs 'at'");
        continue;
      }
      Registers.push_back(Register);
    }
  }

  std::string Directory;
};

// Gives the usual compiler style, such as "board.toml:3:7: ", to go in front of a message.
std::string Position(const std::string &SourceName, const toml::source_position &At) {
  return SourceName + ":" + std::to_string(At.line) + ":" + std::to_string(At.column) + ": ";
}

}  // namespace

// Works in three steps: a scan for dots, the TOML parse, and the walk over the parsed tables. Each
// step can end the call with false and one message in Error. Board is assigned only on success, so
// a failure leaves the caller's description as it was.
bool ParseBoardText(std::string_view Text, const std::string &SourceName,
                    const std::string &Directory, BOARD_DESCRIPTION &Board, std::string &Error) {
  toml::source_position At{1, 1};
  size_t Dots = 0;
  for (const char Character : Text) {
    if (Character == '\n') {
      At = {At.line + 1, 1};
      Dots = 0;
      continue;
    }
    // Dots in strings, comments and numbers count as well, since the text is not parsed yet. The
    // 1001st on a line is refused, and At still points at it because the column moves on further
    // down.
    if (Character == '.' && ++Dots > MostDotsOnALine) {
      Error = Position(SourceName, At) + "more than " + std::to_string(MostDotsOnALine) +
              " dots on one line; no key of a board file has that many parts";
      return false;
    }
    At.column++;
  }
  toml::table Root;
  try {
    // The parser reports a syntax error by throwing and stops at the first one, unlike the walk
    // below, which collects.
    Root = toml::parse(Text, SourceName);
  } catch (const toml::parse_error &Failure) {
    Error = Position(SourceName, Failure.source().begin) + OneLine(Failure.description());
    return false;
  }
  BOARD_DESCRIPTION Read;
  Reader Walk(Directory);
  Walk.Read(Root, Read);
  if (!Walk.Faults.empty()) {
    // The message shown is the one nearest the start of the file, whatever order the walk met the
    // faults in. Of two at the same position, min_element returns the one recorded first.
    const FAULT &First = *std::min_element(
        Walk.Faults.begin(), Walk.Faults.end(), [](const FAULT &A, const FAULT &B) {
          return A.At.line != B.At.line ? A.At.line < B.At.line : A.At.column < B.At.column;
        });
    Error = Position(SourceName, First.At) + First.Message;
    return false;
  }
  Board = std::move(Read);
  return true;
}

bool LoadBoardFile(const std::string &Path, BOARD_DESCRIPTION &Board, std::string &Error) {
  // Handled apart, since the usual message would begin with an empty name.
  if (Path.empty()) {
    Error = "'': cannot read the board file (no file named)";
    return false;
  }
  // A read that failed part way is no shorter board; a FIFO or device is refused before
  // anything waits on it.
  const WHOLE_FILE File = ReadWholeFile(Path, LargestBoardFile);
  if (!File) {
    // A directory and an oversized file are described in this function's own words; other failures
    // pass on the reason the reader gave.
    const std::string Why = File.Fault == FILE_FAULT::Directory  ? "a directory"
                            : File.Fault == FILE_FAULT::TooLarge ? "it is larger than 16 MiB"
                                                                 : File.Error.Reason;
    Error = Path + ": cannot read the board file (" + Why + ")";
    return false;
  }
  const std::string Text(File.Bytes.begin(), File.Bytes.end());
  const std::string Directory = std::filesystem::path(Path).parent_path().string();
  // File names inside the board file are resolved against the board file's directory, not the
  // working directory: boards/x.toml gives "boards". A bare x.toml has no parent path, and "."
  // takes its place.
  return ParseBoardText(Text, Path, Directory.empty() ? "." : Directory, Board, Error);
}
