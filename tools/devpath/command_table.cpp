#include "tools/devpath/command_table.h"

#include "tools/common/file_input.h"
#include "tools/devpath/devpath_commands.h"
#include "tools/devpath/hex_input.h"

namespace {

RENDER_OPTIONS RenderOptions(const DEVPATH_VALUES &Values) {
  return {Values.DisplayOnly, !Values.NoShortcuts};
}

void AddRenderFlags(CLI::App &Command, DEVPATH_VALUES &Values) {
  Command.add_flag("--display-only", Values.DisplayOnly, "shorter texts where a node has one");
  Command.add_flag("--no-shortcuts", Values.NoShortcuts, "no shortcut keywords for vendor nodes");
}

void AddPathArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddRenderFlags(Command, Values);
  Command.add_option("--file", Values.File,
                     "read the binary path from a file (- for standard input)");
  Command.add_option("hex", Values.Hex, "the path as hexadecimal digits (- for standard input)");
}

std::string CheckPathArguments(const DEVPATH_VALUES &Values) {
  return Values.File.empty() == Values.Hex.empty()
             ? "give the path either as hex digits or with --file"
             : "";
}

void AddFromTextArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  Command.add_option("text", Values.Text, "the device path text")->required();
  Command.add_option("--out", Values.OutFile, "write the raw bytes to this file instead");
}

void AddLoadOptionArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddRenderFlags(Command, Values);
  Command.add_option("file", Values.File, "the variable's contents (- for standard input)")
      ->required();
}

// The binary path from --file, or from the hexadecimal arguments ("-": hex on standard input).
std::optional<std::vector<uint8_t>> PathInput(const DEVPATH_VALUES &Values, std::ostream &Err) {
  std::string Error;
  std::optional<std::vector<uint8_t>> Bytes;
  if (!Values.File.empty()) {
    Bytes = ReadInputFile(Values.File, &Error);
  } else if (Values.Hex.size() == 1 && Values.Hex[0] == "-") {
    if (auto Text = ReadInputFile("-", &Error)) {
      Bytes = ParseHexBytes(std::string(Text->begin(), Text->end()), &Error);
    }
  } else {
    std::string Text;
    for (const std::string &Part : Values.Hex) Text += Part + " ";
    Bytes = ParseHexBytes(Text, &Error);
  }
  if (!Bytes) Err << "devpath: " << Error << "\n";
  return Bytes;
}

int ToText(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  const auto Path = PathInput(Values, Err);
  return Path ? RunToText(*Path, RenderOptions(Values), Out, Err) : EXIT_BAD_INPUT;
}

int FromText(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  return RunFromText(Values.Text, Values.OutFile, Out, Err);
}

int Nodes(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  const auto Path = PathInput(Values, Err);
  return Path ? RunNodes(*Path, RenderOptions(Values), Out, Err) : EXIT_BAD_INPUT;
}

int LoadOption(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  std::string Error;
  const auto Data = ReadInputFile(Values.File, &Error);
  if (!Data) {
    Err << "devpath: " << Error << "\n";
    return EXIT_BAD_INPUT;
  }
  return RunLoadOption(*Data, RenderOptions(Values), Out, Err);
}

const DEVPATH_COMMAND Commands[] = {
    {"to-text", "print the text of a binary device path", AddPathArguments, CheckPathArguments,
     ToText},
    {"from-text", "print the binary path of a text", AddFromTextArguments, nullptr, FromText},
    {"nodes", "print every node of a binary path on a line", AddPathArguments, CheckPathArguments,
     Nodes},
    {"load-option", "decode a Boot#### variable (bare or from efivarfs)", AddLoadOptionArguments,
     nullptr, LoadOption},
};

}  // namespace

std::span<const DEVPATH_COMMAND> DevpathCommands() { return Commands; }

void AddDevpathCommands(CLI::App &App, DEVPATH_VALUES &Values, const DEVPATH_COMMAND *&Selected) {
  Selected = nullptr;
  for (const DEVPATH_COMMAND &Command : Commands) {
    CLI::App *Subcommand = App.add_subcommand(Command.Name, Command.Description);
    Command.AddArguments(*Subcommand, Values);
    Subcommand->callback([&Selected, &Command] { Selected = &Command; });
  }
}
