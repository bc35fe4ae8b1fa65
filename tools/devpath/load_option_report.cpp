// SPDX-License-Identifier: MIT
#include "tools/devpath/load_option_report.h"

#include <cstdio>

#include "tools/common/shown_text.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/text_encoding.h"

namespace {

// Turns the bytes of a load option into a report and presents it as text lines or as JSON.
// ReportLoadOption decodes first, then converts each device path and gives up at the first one
// with a fault, so the report it returns has one text per file path, under the same index.
// PrintLoadOption and LoadOptionJson only read the report and rely on that pairing.
// WriteJsonDocument then prints a JSON object with the format version in front.
std::string Hex32(uint32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "0x%08x", Value);
  return Text;
}

}  // namespace

std::optional<LOAD_OPTION_REPORT> ReportLoadOption(const std::vector<uint8_t> &Data,
                                                   LOAD_OPTION_FORM Form,
                                                   const RENDER_OPTIONS &Options,
                                                   std::string *Error) {
  auto View = DecodeLoadOption(Data, Error, Form);
  if (!View) return std::nullopt;
  LOAD_OPTION_REPORT Report{std::move(*View), {}};
  for (size_t Index = 0; Index < Report.View.FilePaths.size(); Index++) {
    const std::vector<uint8_t> &Path = Report.View.FilePaths[Index];
    const PATH_TEXT Converted = ConvertPath(Path, Options);
    const std::string Fault = PathFault(Converted, Path.size());
    // A faulty path can still carry the text converted so far, so this test comes before the text
    // is stored.
    if (!Fault.empty()) {
      *Error = "file path " + std::to_string(Index) + ": " + Fault;
      return std::nullopt;
    }
    Report.PathTexts.push_back(Utf16ToUtf8(Converted.Text));
    // A text that does not read back is only a warning, added after those of the decoder. Start is
    // 0 because each path has its own byte vector.
    for (const std::string &Difference : ReadBackDifferences(Path, 0, Converted, Options))
      Report.View.Warnings.push_back("file path " + std::to_string(Index) + ": " + Difference);
  }
  return Report;
}

void PrintLoadOption(const LOAD_OPTION_REPORT &Report, std::ostream &Out) {
  const LOAD_OPTION_VIEW &View = Report.View;
  if (View.HasVariableAttributes) {
    Out << "Variable attributes: " << Hex32(View.VariableAttributes) << "\n";
  }
  Out << "Attributes: " << Hex32(View.Attributes) << " ("
      << DescribeLoadOptionAttributes(View.Attributes) << ")\n";
  Out << "Description: " << ShownText(Utf16ToUtf8(View.Description)) << "\n";
  for (size_t Index = 0; Index < Report.PathTexts.size(); Index++) {
    Out << "File path " << Index << ": " << ShownText(Report.PathTexts[Index]) << "\n";
  }
  Out << "Optional data: "
      << (View.OptionalData.empty()
              ? std::string("(none)")
              : FormatHexBytes(View.OptionalData.data(), View.OptionalData.size()))
      << "\n";
  // The text is an addition: the hex line above is printed whether or not the bytes form a string.
  if (auto Text = OptionalDataText(View.OptionalData)) {
    Out << "Optional text: " << ShownText(Utf16ToUtf8(*Text)) << "\n";
  }
}

void WriteJsonDocument(const nlohmann::ordered_json &Document, std::ostream &Out) {
  // An ordered object keeps insertion order, so creating this key before the copy loop puts it
  // first in the output.
  nlohmann::ordered_json Versioned = {{"format_version", JSON_FORMAT_VERSION}};
  for (const auto &[Key, Value] : Document.items()) Versioned[Key] = Value;
  // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
  Out << Versioned.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

std::string JsonHex(const std::vector<uint8_t> &Bytes) {
  std::string Text = FormatHexBytes(Bytes.data(), Bytes.size());
  // Bytes formatted as "7f ff 04 00" become "7fff0400".
  std::erase(Text, ' ');
  return Text;
}

nlohmann::ordered_json LoadOptionJson(const LOAD_OPTION_REPORT &Report) {
  const LOAD_OPTION_VIEW &View = Report.View;
  nlohmann::ordered_json Json;
  if (View.HasVariableAttributes) Json["variable_attributes"] = View.VariableAttributes;
  Json["attributes"] = View.Attributes;
  Json["attribute_names"] = LoadOptionAttributeNames(View.Attributes);
  Json["description"] = Utf16ToUtf8(View.Description);
  // Set before the loop so that an option without paths gives an empty array and not a missing
  // key.
  Json["file_paths"] = nlohmann::ordered_json::array();
  for (size_t Index = 0; Index < Report.PathTexts.size(); Index++) {
    Json["file_paths"].push_back(
        {{"text", Report.PathTexts[Index]}, {"hex", JsonHex(View.FilePaths[Index])}});
  }
  Json["optional_data"] = JsonHex(View.OptionalData);
  if (auto Text = OptionalDataText(View.OptionalData)) Json["optional_text"] = Utf16ToUtf8(*Text);
  Json["warnings"] = View.Warnings;
  return Json;
}
