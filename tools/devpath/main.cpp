// devpath: UEFI device paths between their binary form and their text form, and the boot
// entries (EFI_LOAD_OPTION) that carry them.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "tools/devpath/devpath_commands.h"
#include "tools/devpath/hex_input.h"

namespace {

// Reads a whole file ("-": standard input) as bytes; nullopt with a message on failure.
std::optional<std::vector<uint8_t>> ReadAll(const std::string &Name) {
  std::vector<uint8_t> Bytes;
  if (Name == "-") {
    Bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return Bytes;
  }
  std::ifstream File(Name, std::ios::binary);
  if (!File) {
    std::cerr << "devpath: cannot read " << Name << "\n";
    return std::nullopt;
  }
  Bytes.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
  return Bytes;
}

// The binary path from --file, or from the hexadecimal arguments ("-": hex on standard input).
std::optional<std::vector<uint8_t>> PathInput(const std::string &File,
                                              const std::vector<std::string> &Hex) {
  if (!File.empty()) return ReadAll(File);
  std::string Text;
  if (Hex.size() == 1 && Hex[0] == "-") {
    Text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    for (const std::string &Part : Hex) Text += Part + " ";
  }
  std::string Error;
  auto Bytes = ParseHexBytes(Text, &Error);
  if (!Bytes) std::cerr << "devpath: " << Error << "\n";
  return Bytes;
}

}  // namespace

int main(int argc, char **argv) {
  CLI::App App{"devpath: UEFI device paths to text and back, and boot entries", "devpath"};
  App.require_subcommand(1);

  RENDER_OPTIONS Options;
  bool NoShortcuts = false;
  std::string File, OutFile, Text;
  std::vector<std::string> Hex;
  auto AddRenderFlags = [&](CLI::App *Command) {
    Command->add_flag("--display-only", Options.DisplayOnly, "shorter texts where a node has one");
    Command->add_flag("--no-shortcuts", NoShortcuts, "no shortcut keywords for vendor nodes");
  };
  auto AddPathInput = [&](CLI::App *Command) {
    Command->add_option("--file", File, "read the binary path from a file (- for standard input)");
    Command->add_option("hex", Hex, "the path as hexadecimal digits (- for standard input)");
  };

  CLI::App *ToText = App.add_subcommand("to-text", "print the text of a binary device path");
  AddRenderFlags(ToText);
  AddPathInput(ToText);
  CLI::App *FromText = App.add_subcommand("from-text", "print the binary path of a text");
  FromText->add_option("text", Text, "the device path text")->required();
  FromText->add_option("--out", OutFile, "write the raw bytes to this file instead");
  CLI::App *Nodes = App.add_subcommand("nodes", "print every node of a binary path on a line");
  AddRenderFlags(Nodes);
  AddPathInput(Nodes);
  CLI::App *LoadOption =
      App.add_subcommand("load-option", "decode a Boot#### variable (bare or from efivarfs)");
  AddRenderFlags(LoadOption);
  LoadOption->add_option("file", File, "the variable's contents (- for standard input)")
      ->required();

  try {
    App.parse(argc, argv);
    for (CLI::App *Command : {ToText, Nodes}) {
      if (Command->parsed() && File.empty() == Hex.empty()) {
        throw CLI::ValidationError("give the path either as hex digits or with --file");
      }
    }
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return EXIT_DONE;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "devpath: " << Error.what() << "\n\n" << App.help();
    return EXIT_USAGE;
  }
  Options.AllowShortcuts = !NoShortcuts;

  if (FromText->parsed()) return RunFromText(Text, OutFile, std::cout, std::cerr);
  if (LoadOption->parsed()) {
    auto Data = ReadAll(File);
    return Data ? RunLoadOption(*Data, Options, std::cout, std::cerr) : EXIT_BAD_INPUT;
  }
  auto Path = PathInput(File, Hex);
  if (!Path) return EXIT_BAD_INPUT;
  return ToText->parsed() ? RunToText(*Path, Options, std::cout, std::cerr)
                          : RunNodes(*Path, Options, std::cout, std::cerr);
}
