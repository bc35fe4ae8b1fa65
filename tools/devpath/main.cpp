// devpath: UEFI device paths between their binary form and their text form, and the boot
// entries (EFI_LOAD_OPTION) that carry them.
#include <iostream>

#include "tools/devpath/command_table.h"
#include "tools/devpath/devpath_commands.h"

int main(int argc, char **argv) {
  CLI::App App{"devpath: UEFI device paths to text and back, and boot entries", "devpath"};
  App.require_subcommand(1);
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
  } catch (const CLI::ParseError &Error) {
    std::cerr << "devpath: " << Error.what() << "\n\n" << App.help();
    return EXIT_USAGE;
  }
  if (Selected == nullptr) return EXIT_USAGE;
  return Selected->Run(Values, std::cout, std::cerr);
}
