// SPDX-License-Identifier: MIT
#include "sim/board/target_models.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "sim/board/eeprom_24c02.h"
#include "sim/board/lm75_sensor.h"
#include "sim/board/serial_eeprom.h"

namespace {

using TD = TARGET_DESCRIPTION;

// The ceiling is INT64_MAX although the ticks field is uint64_t, because every property row holds
// its range and default as int64_t.
constexpr int64_t Largest = INT64_MAX;
// About 5 ms when one tick is one cycle of a controller clock that makes 400 kHz from the
// transfer's clock counts (193 + 313 cycles a bit).
constexpr int64_t DefaultWriteCycleTicks = 1000000;
// The LM75's range, -55 to 125 degrees, in 0.5 degree steps.
constexpr int64_t LowestHalfDegrees = -110, HighestHalfDegrees = 250;

// These rows have no field, so a generic pass over a model's properties never sets them, and their
// zero defaults are not printed. Only the address row's range reaches the reference, as
// 0x08..0x77.
const TARGET_PROPERTY CommonProperties[] = {
    {"address", PROPERTY_KIND::Address, {}, 0, 0x08, 0x77, "7-bit address, one target per address"},
    {"model", PROPERTY_KIND::Model, {}, 0, 0, 0, "the target's model, one of those below"},
    {"faults",
     PROPERTY_KIND::Faults,
     {},
     0,
     0,
     0,
     "target faults: no-ack-address, no-ack-byte=N (the Nth byte written)"},
};

// Both "bytes" and "file" point at the same Contents vector, so whichever is given, ShapeEeprom
// sees one list laid over the fill. The zeros in the list rows are placeholders: DescribeTarget
// skips vector fields and the reference prints no range or default for them.
const TARGET_PROPERTY EepromProperties[] = {
    {"fill", PROPERTY_KIND::Byte, &TD::Fill, 0xFF, 0x00, 0xFF, "every byte of the contents"},
    {"bytes", PROPERTY_KIND::ByteList, &TD::Contents, 0, 0, 0,
     "then these from word address 0 (or 'file')"},
    {"file", PROPERTY_KIND::BytesFile, &TD::Contents, 0, 0, 0,
     "a binary file next to the board file, from word address 0"},
    {"write-protect", PROPERTY_KIND::Flag, &TD::WriteProtect, 0, 0, 1,
     "data bytes are not acknowledged, nothing is written"},
    {"write-cycle-ticks", PROPERTY_KIND::Ticks, &TD::WriteCycleTicks, DefaultWriteCycleTicks, 0,
     Largest, "after a write's STOP nothing is acknowledged this long"},
};

// All numbers here are half degrees, so the defaults 51, 150 and 160 mean 25.5, 75 and 80 degrees.
const TARGET_PROPERTY Lm75Properties[] = {
    {"temperature", PROPERTY_KIND::Degrees, &TD::TemperatureHalfDegrees, 51, LowestHalfDegrees,
     HighestHalfDegrees, "the temperature it reads"},
    {"hysteresis", PROPERTY_KIND::Degrees, &TD::HysteresisHalfDegrees, 150, LowestHalfDegrees,
     HighestHalfDegrees, "the hysteresis register (T_HYST)"},
    {"overtemperature", PROPERTY_KIND::Degrees, &TD::OvertemperatureHalfDegrees, 160,
     LowestHalfDegrees, HighestHalfDegrees, "the overtemperature register (T_OS)"},
};

// The single key fills a vector, which starts empty, so a target left at its defaults lists no
// register at all.
const TARGET_PROPERTY RegisterProperties[] = {
    {"registers", PROPERTY_KIND::Registers, &TD::Registers, 0, 0, 0,
     "{ at = 0x00, reset = 0x00, access = \"read-write\" | \"read-only\" | \"write-only\" } each; "
     "a register not listed reads 0x00 and ignores writes"},
};

// Adds a target of type Target, behind the fault wrapper when the description asks for faults.
template <typename Target, typename... Arguments>
Target &Place(DwI2cControllerModel &Controller, const TARGET_DESCRIPTION &Description,
              Arguments &&...Parameters) {
  // Without faults the controller constructs the target itself and there is no wrapper in the
  // path.
  if (!Description.Faults.Any()) {
    return Controller.AddTarget<Target>(Description.Address,
                                        std::forward<Arguments>(Parameters)...);
  }
  // With faults the target is built first, then handed to the wrapper, which is what the
  // controller sees at the address.
  auto Inner = std::make_unique<Target>(std::forward<Arguments>(Parameters)...);
  // The reference is taken before the move. Moving a unique_ptr leaves the object where it is, so
  // the caller can go on to configure the real target rather than the wrapper around it.
  Target &Placed = *Inner;
  Controller.AddTarget<FaultyTarget>(Description.Address, std::move(Inner), Description.Faults);
  return Placed;
}

// Sets an EEPROM that is already on the bus. The description's contents must not be longer than
// the part's memory, since the copy goes by the length of the contents alone.
void ShapeEeprom(SerialEeprom &Eeprom, const TARGET_DESCRIPTION &Description) {
  std::vector<uint8_t> &Memory = Eeprom.Contents();
  // The fill has to come before the copy, or it would wipe the listed bytes. With fill 0xFF and
  // contents 01 02, the memory starts 01 02 FF FF.
  std::fill(Memory.begin(), Memory.end(), Description.Fill);
  std::copy(Description.Contents.begin(), Description.Contents.end(), Memory.begin());
  Eeprom.SetWriteProtect(Description.WriteProtect);
  Eeprom.SetWriteCycleTicks(Description.WriteCycleTicks);
}

void PlaceEeprom(DwI2cControllerModel &Controller, const SimClock &Clock,
                 const TARGET_DESCRIPTION &Description) {
  // The 24c02 keeps its own type, which tests and the fuzzer reach the default board by.
  if (Description.Part == "24c02") {
    ShapeEeprom(Place<Eeprom24c02>(Controller, Description, &Clock), Description);
    return;
  }
  // The geometry pointer is dereferenced unchecked, so Part must be a name FindEepromGeometry
  // knows. FindTargetModel picks the EEPROM row by that same lookup.
  ShapeEeprom(
      Place<SerialEeprom>(Controller, Description, *FindEepromGeometry(Description.Part), &Clock),
      Description);
}

// The clock parameter is unnamed because the sensor does not use it, but it must stay for the
// function to fit the Place pointer in the model row.
void PlaceLm75(DwI2cControllerModel &Controller, const SimClock &,
               const TARGET_DESCRIPTION &Description) {
  Lm75Sensor &Sensor = Place<Lm75Sensor>(Controller, Description);
  Sensor.SetHalfDegrees(Lm75Sensor::Temperature, Description.TemperatureHalfDegrees);
  Sensor.SetHalfDegrees(Lm75Sensor::Hysteresis, Description.HysteresisHalfDegrees);
  Sensor.SetHalfDegrees(Lm75Sensor::Overtemperature, Description.OvertemperatureHalfDegrees);
}

// The registers go in through the constructor, so unlike the other models nothing is left to set
// after placing.
void PlaceRegisterMap(DwI2cControllerModel &Controller, const SimClock &,
                      const TARGET_DESCRIPTION &Description) {
  Place<RegisterMapTarget>(Controller, Description, Description.Registers);
}

// Rows are found by their Model value, so they need not follow the enum's order, but their order
// decides how names and reference sections are listed. A null name marks the row whose names come
// from the EEPROM geometries, and loops over the rows must test for it.
const TARGET_MODEL_ROW Models[] = {
    {TARGET_MODEL::Eeprom, nullptr, "serial EEPROM of the 24Cxx family", EepromProperties,
     PlaceEeprom},
    {TARGET_MODEL::Lm75, "lm75", "temperature sensor", Lm75Properties, PlaceLm75},
    {TARGET_MODEL::RegisterMap, "registers",
     "an 8-bit register pointer that moves on with every byte", RegisterProperties,
     PlaceRegisterMap},
};

// Pads to at least two digits, so 8 becomes 0x08. A negative value would show as 16 digits of
// two's complement, which still fits the buffer.
std::string Hex(int64_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%02llX", (unsigned long long)Value);
  return Text;
}

// What a key of each kind takes, for the reference: a word, its range, its default.
struct KIND_TEXT {
  PROPERTY_KIND Kind;
  const char *Before;
  bool Range;
  const char *After;
  bool Default;
};
// Looked up by Kind, so the order is free. Ticks leave the range out, which keeps the INT64_MAX
// ceiling out of the reference.
const KIND_TEXT KindTexts[] = {
    {PROPERTY_KIND::Address, "", true, "", false},
    {PROPERTY_KIND::Model, "name", false, "", false},
    {PROPERTY_KIND::Faults, "list of fault names", false, "", false},
    {PROPERTY_KIND::Byte, "", true, "", true},
    {PROPERTY_KIND::Flag, "true or false", false, "", true},
    {PROPERTY_KIND::Ticks, "ticks", false, "", true},
    {PROPERTY_KIND::Degrees, "degrees ", true, " in 0.5 steps", true},
    {PROPERTY_KIND::ByteList, "list of bytes", false, "", false},
    {PROPERTY_KIND::BytesFile, "file name", false, "", false},
    {PROPERTY_KIND::Registers, "list of tables", false, "", false},
};

// Builds the middle column of a reference line from the kind's row. For the LM75 temperature the
// parts join to "degrees -55..125 in 0.5 steps, default 25.5".
std::string Takes(const TARGET_PROPERTY &Property) {
  for (const KIND_TEXT &Text : KindTexts) {
    if (Text.Kind != Property.Kind) continue;
    std::string Taken = Text.Before;
    if (Text.Range) {
      Taken += ShowPropertyValue(Property, Property.Lowest) + ".." +
               ShowPropertyValue(Property, Property.Highest);
    }
    Taken += Text.After;
    if (Text.Default) {
      // The comma is needed only when something stands before the default.
      Taken += std::string(Taken.empty() ? "" : ", ") + "default " +
               ShowPropertyValue(Property, Property.Default);
    }
    return Taken;
  }
  // A kind with no row in KindTexts gives an empty column, so a new kind needs a row there too.
  return "";
}

std::string PropertyLines(std::span<const TARGET_PROPERTY> Properties) {
  std::string Lines;
  for (const TARGET_PROPERTY &Property : Properties) {
    char Line[512];
    // Text longer than its column pushes the help to the right rather than being cut. Only the
    // whole line is bounded, at 511 characters including its newline.
    std::snprintf(Line, sizeof Line, "  %-18s %-44s %s\n", Property.Key, Takes(Property).c_str(),
                  Property.Help);
    Lines += Line;
  }
  return Lines;
}

}  // namespace

std::span<const TARGET_PROPERTY> CommonTargetProperties() { return CommonProperties; }

std::span<const TARGET_MODEL_ROW> TargetModels() { return Models; }

const TARGET_MODEL_ROW &TargetModelRow(TARGET_MODEL Model) {
  for (const TARGET_MODEL_ROW &Row : Models) {
    if (Row.Model == Model) return Row;
  }
  return Models[0];  // every model has a row
}

const TARGET_MODEL_ROW *FindTargetModel(std::string_view Name) {
  // Part names are tried first because the EEPROM row has no name of its own to match.
  if (FindEepromGeometry(Name) != nullptr) return &TargetModelRow(TARGET_MODEL::Eeprom);
  for (const TARGET_MODEL_ROW &Row : Models) {
    // The null test must come first: comparing a string_view with a null pointer would read
    // through it.
    if (Row.Name != nullptr && Name == Row.Name) return &Row;
  }
  return nullptr;
}

std::vector<std::string_view> TargetModelNames() {
  std::vector<std::string_view> Names;
  for (const TARGET_MODEL_ROW &Row : Models) {
    if (Row.Name != nullptr) {
      Names.push_back(Row.Name);
      continue;
    }
    // The nameless row expands into its parts at its own place in the list.
    for (const EEPROM_GEOMETRY &Part : EepromGeometries()) Names.push_back(Part.Name);
  }
  return Names;
}

TARGET_DESCRIPTION DescribeTarget(TARGET_MODEL Model, uint8_t Address, std::string Part) {
  TARGET_DESCRIPTION Target;
  Target.Address = Address;
  Target.Model = Model;
  Target.Part = std::move(Part);
  for (const TARGET_PROPERTY &Property : TargetModelRow(Model).Properties) {
    const int64_t Default = Property.Default;
    // The variant says which member of the description the row fills, and the visitor is compiled
    // once for each alternative.
    std::visit(
        [&Target, Default](auto Field) {
          using FIELD = decltype(Field);
          // Only scalar fields take the default. Vectors and the empty alternative compile to
          // nothing, so lists keep the state they were constructed with.
          if constexpr (std::is_same_v<FIELD, uint8_t TD::*> || std::is_same_v<FIELD, bool TD::*> ||
                        std::is_same_v<FIELD, uint64_t TD::*> || std::is_same_v<FIELD, int TD::*>) {
            using VALUE = std::remove_reference_t<decltype(Target.*Field)>;
            // The cast narrows from int64_t to the member's own type, so a default must fit it:
            // 0xFF for a byte, 0 for false.
            Target.*Field = VALUE(Default);
          }
        },
        Property.Field);
  }
  return Target;
}

std::string ShowPropertyValue(const TARGET_PROPERTY &Property, int64_t Value) {
  switch (Property.Kind) {
    case PROPERTY_KIND::Address:
    case PROPERTY_KIND::Byte:
      return Hex(Value);
    case PROPERTY_KIND::Flag:
      return Value != 0 ? "true" : "false";
    case PROPERTY_KIND::Degrees:
      // Division truncates toward zero and would lose the sign of -1, so that value alone gets its
      // minus by hand: -1 gives "-0.5", while -3 gives "-1" and then ".5".
      return (Value < 0 && Value > -2 ? "-" : "") + std::to_string(Value / 2) +
             (Value % 2 != 0 ? ".5" : "");
    default:
      return std::to_string(Value);
  }
}

// Generates the text from the same rows that supply the defaults, so a changed row changes the
// reference with it.
std::string TargetModelReference() {
  std::string Text =
      "The targets of a board file, each a [[controller.N.target]] table. Every target has\n" +
      PropertyLines(CommonProperties);
  for (const TARGET_MODEL_ROW &Row : Models) {
    std::string Names;
    if (Row.Name != nullptr) {
      Names = Row.Name;
    } else {
      for (const EEPROM_GEOMETRY &Part : EepromGeometries()) {
        Names += (Names.empty() ? "" : ", ") + std::string(Part.Name);
      }
    }
    // A section opens with a line such as "model = lm75: temperature sensor", followed by that
    // model's own keys.
    Text += "\nmodel = " + Names + ": " + Row.Help + "\n" + PropertyLines(Row.Properties);
  }
  return Text;
}
