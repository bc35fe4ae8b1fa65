// SPDX-License-Identifier: MIT
// The target models a board file can name, each described once as rows: its name, its keys
// with their type, default, range and help, and how it is placed on a bus. The board file
// reader reads a target's keys from its row, BuildBoard places a target through it, and
// `i2c-board boards` prints the rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/board/board_description.h"

enum class PROPERTY_KIND {
  Address,    // the target's 7-bit address (every model)
  Model,      // the model's name (every model)
  Faults,     // target fault names (every model)
  Byte,       // an integer 0x00..0xFF
  Flag,       // true or false
  Ticks,      // a whole number of simulated ticks
  Degrees,    // a number of degrees in 0.5 steps, kept as half degrees
  ByteList,   // the contents as a list of bytes
  BytesFile,  // the contents as a binary file next to the board file
  Registers,  // a list of register tables
};

using TARGET_FIELD =
    std::variant<std::monostate, uint8_t TARGET_DESCRIPTION::*, bool TARGET_DESCRIPTION::*,
                 uint64_t TARGET_DESCRIPTION::*, int TARGET_DESCRIPTION::*,
                 std::vector<uint8_t> TARGET_DESCRIPTION::*,
                 std::vector<RegisterMapTarget::REGISTER> TARGET_DESCRIPTION::*>;

struct TARGET_PROPERTY {
  const char *Key;
  PROPERTY_KIND Kind;
  TARGET_FIELD Field;       // where the value goes; none for the keys every model has
  int64_t Default;          // in the field's unit (half degrees for Degrees); lists start empty
  int64_t Lowest, Highest;  // a number's range, in the same unit
  const char *Help;
};

struct TARGET_MODEL_ROW {
  TARGET_MODEL Model;
  const char *Name;  // as a board file names it; the EEPROM row is named by its parts
  const char *Help;
  std::span<const TARGET_PROPERTY> Properties;
  // Adds the described target to the controller's bus.
  void (*Place)(DwI2cControllerModel &Controller, const SimClock &Clock,
                const TARGET_DESCRIPTION &Target);
};

// The keys every target has, before its model's own.
std::span<const TARGET_PROPERTY> CommonTargetProperties();

// In the order the known models are listed.
std::span<const TARGET_MODEL_ROW> TargetModels();
const TARGET_MODEL_ROW &TargetModelRow(TARGET_MODEL Model);

// The row of the model a board file names (an EEPROM part names the EEPROM row); null for none.
const TARGET_MODEL_ROW *FindTargetModel(std::string_view Name);

// Every name a board file may give as a model: the EEPROM parts, then the other models.
std::vector<std::string_view> TargetModelNames();

// A target of the model at Address with every key at its default; Part names an EEPROM's part.
TARGET_DESCRIPTION DescribeTarget(TARGET_MODEL Model, uint8_t Address, std::string Part = "");

// A property's value in the board file's terms ("0xFF", "25.5", "1000000", "false").
std::string ShowPropertyValue(const TARGET_PROPERTY &Property, int64_t Value);

// What a board file's targets may hold, model by model, as the tool prints it.
std::string TargetModelReference();
