// SPDX-License-Identifier: MIT
// i2c-board shell: commands from standard input, one per line, all on the same board and
// driver, so state such as an EEPROM's contents carries from one line to the next. A failed
// line is reported and the session goes on (or stops, with --stop-on-error); the shell exits 1
// when any line failed and says which.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/shown_text.h"
#include "tools/i2c-board/board_commands.h"

namespace {

// Parses and runs one line, starting from the command line's bus options; its exit status.
int RunLine(BOARD_SESSION &Session, const BUS_OPTIONS &CommandLineOptions,
            const std::string &Line) {
  CLI::App App{"a command of i2c-board shell", ""};
  App.require_subcommand(1);
  BUS_OPTIONS LineOptions = CommandLineOptions;
  AddBusOptions(App, LineOptions);
  SELECTED_COMMAND Selected;
  AddBoardCommands(App, true, Selected);
  try {
    App.parse(Line, false);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return EXIT_DONE;
  } catch (const CLI::CallForVersion &Version) {
    std::cout << Version.what() << "\n";
    return EXIT_DONE;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "i2c-board: '" << ShownText(Line) << "': " << ShownText(WhyNotParsed(App, Error))
              << "\n";
    return EXIT_WRONG_USAGE;
  }
  if (Selected.Command == nullptr) return EXIT_WRONG_USAGE;
  return Selected.Run({Session, LineOptions, *Selected.Subcommand});
}

// The line up to a '#' that starts a word, which begins a comment, as in a shell script.
std::string WithoutComment(const std::string &Line) {
  for (size_t At = Line.find('#'); At != std::string::npos; At = Line.find('#', At + 1)) {
    if (At == 0) return "";
    if (Line[At - 1] == ' ' || Line[At - 1] == '\t') {
      const size_t End = Line.find_last_not_of(" \t\r", At - 1);
      return Line.substr(0, End == std::string::npos ? 0 : End + 1);
    }
  }
  return Line;
}

// The line as the echo shows it: escaped as messages quote it, but for the tabs, which
// separate words in a script as blanks do.
std::string EchoText(const std::string &Line) {
  std::string Shown;
  for (size_t Start = 0;;) {
    const size_t Tab = Line.find('\t', Start);
    Shown += ShownText(Line.substr(Start, Tab == std::string::npos ? Tab : Tab - Start));
    if (Tab == std::string::npos) return Shown;
    Shown += '\t';
    Start = Tab + 1;
  }
}

}  // namespace

int RunShell(const COMMAND_RUN &Run, const SHELL_ARGUMENTS &Arguments) {
  std::string Line;
  unsigned Number = 0, Ran = 0;
  std::vector<unsigned> FailedLines;
  while (std::getline(std::cin, Line)) {
    Number++;
    // A script saved with CRLF line ends: the CR belongs to the line end, not to the echo or
    // the messages.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    size_t First = Line.find_first_not_of(" \t\r");
    if (First == std::string::npos) continue;
    if (Arguments.Echo) std::cout << "> " << EchoText(Line.substr(First)) << std::endl;
    if (Line[First] == '#') continue;
    Ran++;
    const int Status = RunLine(Run.Session, Run.Bus, WithoutComment(Line));
    std::cout.flush();
    if (Status != EXIT_DONE) FailedLines.push_back(Number);
    if (Status != EXIT_DONE && Arguments.StopOnError) {
      std::cerr << "i2c-board shell: stopped at line " << Number << ", which failed\n";
      return EXIT_FAILED;
    }
    std::cerr.flush();
  }
  // std::cin reads through stdin: a read that failed (a folder, a closed descriptor) is no end
  // of the script.
  const bool ReadFailed = std::ferror(stdin) != 0;
  if (ReadFailed) {
    std::cerr << "i2c-board shell: cannot read standard input"
              << (Number == 0 ? "" : " after line " + std::to_string(Number)) << "\n";
  }
  if (FailedLines.empty()) return ReadFailed ? EXIT_FAILED : EXIT_DONE;
  std::string Lines;
  for (unsigned Failed : FailedLines) Lines += (Lines.empty() ? "" : ", ") + std::to_string(Failed);
  std::cerr << "i2c-board shell: " << FailedLines.size() << " of " << Ran
            << (Ran == 1 ? " command" : " commands") << " failed (line"
            << (FailedLines.size() == 1 ? " " : "s ") << Lines << ")\n";
  return EXIT_FAILED;
}
