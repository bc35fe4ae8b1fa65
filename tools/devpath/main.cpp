// SPDX-License-Identifier: MIT
// devpath: UEFI device paths between their binary form and their text form, and the boot
// entries (EFI_LOAD_OPTION) that carry them.
#include <iostream>
#include <new>

#include "tools/common/shown_text.h"
#include "tools/devpath/command_table.h"
#include "tools/devpath/devpath_commands.h"

int main(int argc, char **argv) {
  CLI::App App{"devpath: UEFI device paths to text and back, and boot entries", "devpath"};
  App.require_subcommand(1);
  App.set_version_flag("--version", "devpath " I2CDXE_VERSION);
  DEVPATH_VALUES Values;
  const DEVPATH_COMMAND *Selected = nullptr;
  AddDevpathCommands(App, Values, Selected);
  try {
    App.parse(argc, argv);
    const std::string Problem = Selected != nullptr && Selected->CheckArguments != nullptr
                                    ? Selected->CheckArguments(Values)
                                    : "";
    if (!Problem.empty()) throw CLI::ValidationError(Problem);
  } catch (const CLI::CallForHelp &) {
    std::cout << App.help();
    return EXIT_DONE;
  } catch (const CLI::CallForVersion &Version) {
    std::cout << Version.what() << "\n";
    return EXIT_DONE;
  } catch (const CLI::ParseError &Error) {
    std::cerr << "devpath: " << ShownText(Error.what()) << "\n\n" << App.help();
    return EXIT_USAGE;
  }
  if (Selected == nullptr) return EXIT_USAGE;
  int Status = EXIT_DONE;
  try {
    Status = Selected->Run(Values, std::cout, std::cerr);
  } catch (const std::bad_alloc &) {
    std::cerr << "devpath: out of memory\n";
    return EXIT_BAD_INPUT;
  }
  // Output that did not reach its reader (a full disk, a closed pipe) is a failure.
  if (!std::cout.flush()) {
    std::cerr << "devpath: cannot write standard output\n";
    return EXIT_BAD_INPUT;
  }
  return Status;
}
