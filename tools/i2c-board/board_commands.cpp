#include "tools/i2c-board/board_commands.h"

#include <iostream>

#include "tools/i2c-board/bus_commands.h"
#include "tools/i2c-board/bus_runner.h"

namespace {

const CLI::Validator SevenBitAddress(
    [](std::string &Text) -> std::string {
      unsigned long long Value = 0;
      return ParseNumber(Text, 0x7F, Value) ? "" : "'" + Text + "' is not a 7-bit address";
    },
    "ADDR");

// The bus argument every bus command takes; the options of the command line may also follow
// the command.
void AddBusArgument(CLI::App &Command, COMMAND_VALUES &Values) {
  Command.add_option("BUS", Values.Bus, "bus number, the controller index 0 to 3")
      ->required()
      ->check(CLI::Range(0u, 3u));
  Command.fallthrough();
}

void AddNothing(CLI::App &Command, COMMAND_VALUES &) {}

void AddTransferArguments(CLI::App &Command, COMMAND_VALUES &Values) {
  AddBusArgument(Command, Values);
  Command
      .add_option("MSG", Values.Messages,
                  "messages as for i2ctransfer: w2@0x50 0x00 0x10, r4@0x50, r4")
      ->required();
}

void AddDumpArguments(CLI::App &Command, COMMAND_VALUES &Values) {
  AddBusArgument(Command, Values);
  Command.add_option("ADDR", Values.Address, "7-bit target address, 0x00 to 0x7f")
      ->required()
      ->check(SevenBitAddress);
}

void AddSpeedArguments(CLI::App &Command, COMMAND_VALUES &Values) {
  AddBusArgument(Command, Values);
  Command.add_option("HZ", Values.Hertz, "bus clock to set before reporting it");
}

void AddShellArguments(CLI::App &Command, COMMAND_VALUES &Values) {
  Command.add_flag("--echo", Values.Echo, "print each line, prefixed with '> ', before its output");
  Command.fallthrough();
}

int RunDetect(const COMMAND_RUN &Run) {
  return RunOnBus(Run.Session, Run.Values.Bus, Run.Bus,
                  [](I2C_HOST_PROTOCOL *Bus) { return DetectCommand(Bus, std::cout, std::cerr); });
}

int RunTransfer(const COMMAND_RUN &Run) {
  std::vector<TransferMessage> Messages;
  std::string Error;
  if (!ParseTransferMessages(Run.Values.Messages, Messages, Error)) {
    std::cerr << "i2c-board transfer: " << Error << "\n\n" << Run.Command.help();
    return EXIT_WRONG_USAGE;
  }
  return RunOnBus(Run.Session, Run.Values.Bus, Run.Bus, [&Messages](I2C_HOST_PROTOCOL *Bus) {
    return TransferCommand(Bus, Messages, std::cout, std::cerr);
  });
}

int RunDump(const COMMAND_RUN &Run) {
  unsigned long long Address = 0;
  ParseNumber(Run.Values.Address, 0x7F, Address);
  return RunOnBus(Run.Session, Run.Values.Bus, Run.Bus, [Address](I2C_HOST_PROTOCOL *Bus) {
    return DumpCommand(Bus, (uint8_t)Address, std::cout, std::cerr);
  });
}

int RunSpeed(const COMMAND_RUN &Run) {
  return RunOnBus(Run.Session, Run.Values.Bus, Run.Bus, [&Run](I2C_HOST_PROTOCOL *Bus) {
    return SpeedCommand(Bus, Run.Values.Hertz, std::cout, std::cerr);
  });
}

const BOARD_COMMAND Commands[] = {
    {"detect", "probe addresses 0x08 to 0x77 of a bus, like i2cdetect", true, AddBusArgument,
     RunDetect},
    {"dump", "read a target's 256 bytes, like i2cdump", true, AddDumpArguments, RunDump},
    {"info", "start the driver and list the controllers it found", true, AddNothing, RunInfo},
    {"shell", "run commands from standard input, one per line, on the same board", false,
     AddShellArguments, RunShell},
    {"speed", "report a bus's speed, after setting it when HZ is given", true, AddSpeedArguments,
     RunSpeed},
    {"transfer", "one transfer of i2ctransfer-style messages on a bus", true, AddTransferArguments,
     RunTransfer},
};

}  // namespace

std::span<const BOARD_COMMAND> BoardCommands() { return Commands; }

void AddBoardCommands(CLI::App &App, COMMAND_VALUES &Values, bool ShellLine,
                      const BOARD_COMMAND *&Selected) {
  Selected = nullptr;
  for (const BOARD_COMMAND &Command : Commands) {
    if (ShellLine && !Command.OnShellLine) continue;
    CLI::App *Subcommand = App.add_subcommand(Command.Name, Command.Description);
    Command.AddArguments(*Subcommand, Values);
    Subcommand->callback([&Selected, &Command] { Selected = &Command; });
  }
}
