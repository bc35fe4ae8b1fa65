// SPDX-License-Identifier: MIT
#include "tools/devpath/command_table.h"

#include <map>

#include "tools/common/file_input.h"
#include "tools/common/shown_text.h"
#include "tools/devpath/devpath_commands.h"
#include "tools/devpath/event_log_report.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/library_environment.h"
#include "tools/devpath/text_encoding.h"

namespace {

// Turns a command line into one call of a command's function. AddDevpathCommands makes a CLI11
// subcommand from each row of Commands, and the row's AddArguments binds options to fields of one
// shared DEVPATH_VALUES. Parsing fills those fields and the subcommand's callback records the
// chosen row; its CheckArguments, where it has one, and its Run then read the same fields. The
// functions that read input do so under a size limit, report a failure on Err with EXIT_BAD_INPUT,
// and otherwise pass the data and option structs on to the function that does the work.
const std::map<std::string, LOAD_OPTION_FORM> FormWords = {
    {"bare", LOAD_OPTION_FORM::Bare}, {"efivarfs", LOAD_OPTION_FORM::Efivarfs}};

// CheckedTransformer replaces the word with its enumerator and refuses words that are not here. A
// new rule needs a row here and its name in the option_text of --replay-rule, which is written by
// hand.
const std::map<std::string, REPLAY_RULE> ReplayRuleWords = {
    {"tcg", REPLAY_RULE::Tcg}, {"tpm2-eventlog", REPLAY_RULE::Tpm2Eventlog}};

// Filled by position, so the order must match the fields of RENDER_OPTIONS. The second value is
// inverted: without --no-shortcuts, NoShortcuts is false and the option passed on is true.
RENDER_OPTIONS RenderOptions(const DEVPATH_VALUES &Values) {
  return {Values.DisplayOnly, !Values.NoShortcuts};
}

// A command that offers only one of the two flags leaves the other at false: to-text has --strict
// but no --json, so its Json stays false.
REPORT_OPTIONS ReportOptions(const DEVPATH_VALUES &Values) { return {Values.Json, Values.Strict}; }

void AddRenderFlags(CLI::App &Command, DEVPATH_VALUES &Values) {
  Command.add_flag("--display-only", Values.DisplayOnly, "shorter texts where a node has one");
  Command.add_flag("--no-shortcuts", Values.NoShortcuts, "no shortcut keywords for vendor nodes");
}

// Not for a command that already has one of these flags: CLI11 throws when the same name is added
// to a command twice.
void AddReportFlags(CLI::App &Command, DEVPATH_VALUES &Values) {
  Command.add_flag("--json", Values.Json, "one JSON document instead of lines");
  Command.add_flag("--strict", Values.Strict, "exit 1 on what is only warned about otherwise");
}

void AddPathArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddRenderFlags(Command, Values);
  Command.add_flag("--strict", Values.Strict, "exit 1 on what is only warned about otherwise");
  Command.add_option("--file", Values.File,
                     "read the binary path from a file (- for standard input)");
  // Hex is a vector so that unquoted digits separated by spaces, or a pasted dp: line, arrive as
  // several arguments. Neither source is marked required, as either one will do;
  // CheckPathArguments demands exactly one.
  Command.add_option("hex", Values.Hex,
                     "the path as hexadecimal digits, or an efibootmgr dp: line (- for standard "
                     "input)");
}

// AddPathArguments has already added --strict, so only --json is added here; AddReportFlags would
// add --strict a second time.
void AddNodesArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddPathArguments(Command, Values);
  Command.add_flag("--json", Values.Json, "one JSON document instead of the table");
}

// The two tests are equal when both sources are missing or both are given, and each case is an
// error. With --file alone they are false and true, so the result is the empty string that means
// no error.
std::string CheckPathArguments(const DEVPATH_VALUES &Values) {
  return Values.File.empty() == Values.Hex.empty()
             ? "give the path either as hex digits or with --file"
             : "";
}

void AddFromTextArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  Command.add_option("text", Values.Text, "the device path text (UTF-8)");
  Command.add_option("--file", Values.File, "read the text from a file (- for standard input)");
  Command.add_option("--out", Values.OutFile, "write the raw bytes to this file instead");
}

// Asks whether the text was given, not whether it has characters, so an empty argument counts as a
// text. FromText relies on this check before it dereferences Text.
std::string CheckFromTextArguments(const DEVPATH_VALUES &Values) {
  return Values.File.empty() == !Values.Text.has_value()
             ? "give the text either as an argument or with --file"
             : "";
}

void AddLoadOptionArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddRenderFlags(Command, Values);
  AddReportFlags(Command, Values);
  // When the option is left out, Form keeps its default Guess; FormWords has no word for that
  // value.
  Command.add_option("--form", Values.Form, "the data's form, instead of telling it from the data")
      ->transform(CLI::CheckedTransformer(FormWords))
      ->option_text("bare|efivarfs");
  Command.add_option("file", Values.File, "the variable's contents (- for standard input)")
      ->required();
}

void AddBootArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddRenderFlags(Command, Values);
  AddReportFlags(Command, Values);
  Command.add_flag("--all", Values.All, "also Driver####, SysPrep#### and PlatformRecovery####");
  // Not required: CLI11 leaves Folder untouched when the argument is missing, so the default set
  // in DEVPATH_VALUES stands.
  Command.add_option("folder", Values.Folder,
                     "an efivarfs folder (default /sys/firmware/efi/efivars)");
}

void AddMakeLoadOptionArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  Command.add_option("--description", Values.Description, "the entry's description (UTF-8)")
      ->required();
  // A vector option would otherwise take all the words that follow it. With
  // allow_extra_args(false) each --path takes one text, and repeated ones collect in Paths in the
  // order given.
  Command.add_option("--path", Values.Paths, "a device path text; give it again for more")
      ->required()
      ->allow_extra_args(false);
  Command
      .add_option("--attributes", Values.Attributes,
                  "ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY_BOOT, CATEGORY_APP or a number, "
                  "separated by commas (default ACTIVE)")
      ->allow_extra_args(false);
  auto *Data = Command.add_option("--optional-data", Values.OptionalData,
                                  "optional data as hexadecimal digits");
  // Both options end up in the same OptionalData field of the spec, so CLI11 refuses them
  // together; otherwise the text would replace the hex bytes.
  Command
      .add_option("--optional-text", Values.OptionalText,
                  "optional data as a UTF-16 string (with its NUL)")
      ->excludes(Data);
  Command.add_flag("--efivarfs", Values.Efivarfs,
                   "put the attribute word efivarfs expects (0x00000007) in front");
  Command.add_option("--out", Values.OutFile, "write to this file instead of standard output");
}

void AddEventLogArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  AddRenderFlags(Command, Values);
  Command.add_flag("--json", Values.Json, "one JSON document instead of lines");
  // Pcr is an optional so that --pcr 0 can be told from no --pcr at all.
  Command.add_option("--pcr", Values.Pcr, "only the events and the value of this PCR");
  Command.add_flag("--replay", Values.Replay, "the PCR values the log replays to, a line each");
  Command
      .add_option("--replay-rule", Values.ReplayRule,
                  "tcg: as a TPM holds them (the default); tpm2-eventlog: as tpm2_eventlog 5.4 "
                  "lists them, EV_NO_ACTION events extended and no start locality")
      ->transform(CLI::CheckedTransformer(ReplayRuleWords))
      ->option_text("tcg|tpm2-eventlog");
  Command.add_option("file", Values.File, "the binary event log (- for standard input)")
      ->required();
}

// The binary path from --file, or from the hexadecimal arguments ("-": hex on standard input).
std::optional<std::vector<uint8_t>> PathInput(const DEVPATH_VALUES &Values, std::ostream &Err) {
  std::string Error;
  std::optional<std::vector<uint8_t>> Bytes;
  // CheckPathArguments has made sure that just one of File and Hex is filled, so the last branch
  // has at least one argument to join. A failing branch leaves Bytes empty and its reason in
  // Error, which the single message below prints.
  if (!Values.File.empty()) {
    Bytes = ReadInputFile(Values.File, LargestPathFile, &Error);
  } else if (Values.Hex.size() == 1 && Values.Hex[0] == "-") {
    // Only a lone "-" means standard input, and what is read there is hex text, unlike the raw
    // bytes of --file.
    if (auto Text = ReadInputFile("-", LargestHexPathFile, &Error)) {
      Bytes = ParseHexBytes(std::string(Text->begin(), Text->end()), &Error);
    }
  } else {
    std::string Text;
    // The space keeps the arguments apart as they were typed: 02 01 0c 00 given as four words
    // becomes "02 01 0c 00 " again.
    for (const std::string &Part : Values.Hex) Text += Part + " ";
    Bytes = ParseHexBytes(Text, &Error);
  }
  if (!Bytes) Err << "devpath: " << ShownText(Error) << "\n";
  return Bytes;
}

int ToText(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  // PathInput has already written its message when it returns nothing, so only the exit status is
  // left to give. Nodes does the same.
  const auto Path = PathInput(Values, Err);
  return Path ? RunToText(*Path, RenderOptions(Values), ReportOptions(Values), Out, Err)
              : EXIT_BAD_INPUT;
}

int FromText(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  // Text has a value here because CheckFromTextArguments refuses a command line with neither a
  // text nor --file.
  if (Values.File.empty()) return RunFromText(*Values.Text, Values.OutFile, Out, Err);
  std::string Error;
  const auto Bytes = ReadInputFile(Values.File, LargestTextFile, &Error);
  if (!Bytes) {
    Err << "devpath: " << ShownText(Error) << "\n";
    return EXIT_BAD_INPUT;
  }
  // The text is the file's contents without the line break that ends them.
  std::string Text(Bytes->begin(), Bytes->end());
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
  // All line breaks at the end are gone, not just one: "A\r\n\n" becomes "A". Breaks inside the
  // text stay, and a file of nothing but line breaks gives an empty text.
  return RunFromText(Text, Values.OutFile, Out, Err);
}

int Nodes(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  const auto Path = PathInput(Values, Err);
  return Path ? RunNodes(*Path, RenderOptions(Values), ReportOptions(Values), Out, Err)
              : EXIT_BAD_INPUT;
}

int LoadOption(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  std::string Error;
  const auto Data = ReadInputFile(Values.File, LargestVariableFile, &Error);
  if (!Data) {
    Err << "devpath: " << ShownText(Error) << "\n";
    return EXIT_BAD_INPUT;
  }
  return RunLoadOption(*Data, Values.Form, RenderOptions(Values), ReportOptions(Values), Out, Err);
}

int Boot(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  return RunBoot(Values.Folder, Values.All, RenderOptions(Values), ReportOptions(Values), Out, Err);
}

int EventLog(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  std::string Error;
  const auto Log = ReadInputFile(Values.File, LargestEventLogFile, &Error);
  if (!Log) {
    Err << "devpath: " << ShownText(Error) << "\n";
    return EXIT_BAD_INPUT;
  }
  // ReportEventLog is called directly, so the environment is made here and lives until the report
  // is done. The Run functions of to-text, from-text, nodes, load-option and make-load-option make
  // their own.
  LIBRARY_ENVIRONMENT Environment;
  EVENT_LOG_OPTIONS Options;
  Options.Pcr = Values.Pcr;
  Options.Replay = Values.Replay;
  Options.Rule = Values.ReplayRule;
  Options.Json = Values.Json;
  Options.Render = RenderOptions(Values);
  return ReportEventLog(*Log, Options, Out, Err);
}

// A value of make-load-option that does not parse: its message, exit 1.
int RefuseOption(std::ostream &Err, const char *Option, const std::string &Error) {
  Err << "devpath: " << Option << ": " << ShownText(Error) << "\n";
  return EXIT_BAD_INPUT;
}

int MakeLoadOption(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  // Filled by position: description, paths, attributes, optional data, and whether the efivarfs
  // word goes in front. ACTIVE holds only while no --attributes is given.
  LOAD_OPTION_SPEC Spec{Values.Description, Values.Paths, LOAD_OPTION_ACTIVE, {}, Values.Efivarfs};
  std::string Error;
  if (!Values.Attributes.empty()) {
    std::string Joined;
    // Repeated options become one list: --attributes ACTIVE --attributes HIDDEN is parsed as
    // "ACTIVE,HIDDEN", the same as giving the list once.
    for (const std::string &Part : Values.Attributes) Joined += (Joined.empty() ? "" : ",") + Part;
    const auto Attributes = ParseLoadOptionAttributes(Joined, &Error);
    if (!Attributes) return RefuseOption(Err, "--attributes", Error);
    // Replaces the ACTIVE set above instead of adding to it, so a list that should keep the entry
    // active has to name ACTIVE.
    Spec.Attributes = *Attributes;
  }
  if (!Values.OptionalData.empty()) {
    const auto Bytes = ParseHexBytes(Values.OptionalData, &Error);
    if (!Bytes) return RefuseOption(Err, "--optional-data", Error);
    Spec.OptionalData = *Bytes;
  }
  // Tests for a value and not for content, unlike --optional-data above: an empty text still adds
  // its NUL, while empty hex adds nothing.
  if (Values.OptionalText) {
    const auto Text = DecodeUtf8(*Values.OptionalText, &Error);
    if (!Text) return RefuseOption(Err, "--optional-text", Error);
    Spec.OptionalData = OptionalTextBytes(*Text);
  }
  // Reached only when every option value has parsed, so a refused value leaves no output behind.
  return RunMakeLoadOption(Spec, Values.OutFile, Out, Err);
}

// The boot-entry commands keep their values apart from the others'.
template <void (*Add)(CLI::App &, BOOT_ENTRY_VALUES &)>
void AddEntryArguments(CLI::App &Command, DEVPATH_VALUES &Values) {
  // Taking Add as a template argument makes each instantiation a plain function of the type the
  // table needs, which a lambda capturing Add would not be. It narrows DEVPATH_VALUES to its
  // BootEntry part.
  Add(Command, Values.BootEntry);
}
template <std::string (*Check)(const BOOT_ENTRY_VALUES &)>
std::string CheckEntryArguments(const DEVPATH_VALUES &Values) {
  return Check(Values.BootEntry);
}
template <int (*Run)(const BOOT_ENTRY_VALUES &, std::ostream &, std::ostream &)>
int RunEntryCommand(const DEVPATH_VALUES &Values, std::ostream &Out, std::ostream &Err) {
  return Run(Values.BootEntry, Out, Err);
}

// AddDevpathCommands hands out pointers to these rows, so the table must have static storage. A
// null CheckArguments means there is nothing to check beyond what CLI11 enforces. activate and
// deactivate take the same arguments and differ only in the function they run.
const DEVPATH_COMMAND Commands[] = {
    {"to-text", "print the text of a binary device path", AddPathArguments, CheckPathArguments,
     ToText},
    {"from-text", "print the binary path of a text", AddFromTextArguments, CheckFromTextArguments,
     FromText},
    {"nodes", "print every node of a binary path on a line", AddNodesArguments, CheckPathArguments,
     Nodes},
    {"load-option", "decode a Boot#### variable (bare or from efivarfs)", AddLoadOptionArguments,
     nullptr, LoadOption},
    {"boot", "list the boot configuration of an efivarfs folder, like efibootmgr -v",
     AddBootArguments, nullptr, Boot},
    {"make-load-option", "build a Boot#### variable from a description and device path texts",
     AddMakeLoadOptionArguments, nullptr, MakeLoadOption},
    {"eventlog", "decode a TCG PC Client event log and replay its PCR values", AddEventLogArguments,
     nullptr, EventLog},
    {"create", "add a boot entry to an efivarfs folder (and to the front of its order)",
     AddEntryArguments<AddCreateArguments>, CheckEntryArguments<CheckCreateArguments>,
     RunEntryCommand<RunCreate>},
    {"delete", "remove a boot entry and its place in the order",
     AddEntryArguments<AddDeleteArguments>, nullptr, RunEntryCommand<RunDelete>},
    {"order", "set the order of the boot entries", AddEntryArguments<AddOrderArguments>, nullptr,
     RunEntryCommand<RunOrder>},
    {"next", "set (or --clear) the entry BootNext starts once", AddEntryArguments<AddNextArguments>,
     CheckEntryArguments<CheckNextArguments>, RunEntryCommand<RunNext>},
    {"timeout", "set the boot manager's Timeout", AddEntryArguments<AddTimeoutArguments>, nullptr,
     RunEntryCommand<RunTimeout>},
    {"activate", "set an entry's ACTIVE attribute", AddEntryArguments<AddActivateArguments>,
     nullptr, RunEntryCommand<RunActivate>},
    {"deactivate", "clear an entry's ACTIVE attribute", AddEntryArguments<AddActivateArguments>,
     nullptr, RunEntryCommand<RunDeactivate>},
};

}  // namespace

void AddDevpathCommands(CLI::App &App, DEVPATH_VALUES &Values, const DEVPATH_COMMAND *&Selected) {
  // Stays null when parsing picks no subcommand, so the caller can test for that.
  Selected = nullptr;
  for (const DEVPATH_COMMAND &Command : Commands) {
    CLI::App *Subcommand = App.add_subcommand(Command.Name, Command.Description);
    // Every row binds to the same Values object, which therefore has to outlive the parsing of
    // App.
    Command.AddArguments(*Subcommand, Values);
    // The callback runs during parsing, after this function has returned. Capturing by reference
    // still works because Selected refers to the caller's own pointer, which must live that long,
    // and Command to a row of the static table.
    Subcommand->callback([&Selected, &Command] { Selected = &Command; });
  }
}
