// SPDX-License-Identifier: MIT
// A decoded load option with the texts of its device paths, and its two presentations: the
// lines of load-option and the JSON object that load-option --json and boot --json give.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/devpath/load_option.h"
#include "tools/devpath/path_conversion.h"

struct LOAD_OPTION_REPORT {
  LOAD_OPTION_VIEW View;
  std::vector<std::string> PathTexts;  // one per file path, UTF-8
};

// Decodes Data and converts every path; nullopt with the reason when either fails. Runs
// inside a LIBRARY_ENVIRONMENT.
std::optional<LOAD_OPTION_REPORT> ReportLoadOption(const std::vector<uint8_t> &Data,
                                                   LOAD_OPTION_FORM Form,
                                                   const RENDER_OPTIONS &Options,
                                                   std::string *Error);

void PrintLoadOption(const LOAD_OPTION_REPORT &Report, std::ostream &Out);
nlohmann::ordered_json LoadOptionJson(const LOAD_OPTION_REPORT &Report);

// Lower-case digit pairs without separators, for JSON.
constexpr unsigned JSON_FORMAT_VERSION = 1;

// Writes a --json document: its format_version first (raised when a key changes meaning or
// goes), then the document's own keys.
void WriteJsonDocument(const nlohmann::ordered_json &Document, std::ostream &Out);

std::string JsonHex(const std::vector<uint8_t> &Bytes);
