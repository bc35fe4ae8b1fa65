// i2c-board detect, transfer, dump and speed: the bus commands, each through the published
// I2C_HOST_PROTOCOL instance of bus N (controller N).
#include <iostream>
#include <memory>
#include <optional>

#include "tools/i2c-board/bus_commands.h"
#include "tools/i2c-board/bus_runner.h"
#include "tools/i2c-board/command_registry.h"

namespace {

// Holds the parsed values of one subcommand. All the bus commands use Bus; each of the other
// fields is filled only by the command that adds an option for it.
struct BUS_ARGUMENTS {
  unsigned Bus = 0;
  std::vector<std::string> Messages;
  std::string Address;
  std::optional<unsigned long long> Hertz;
};

// CLI11 takes an empty string as acceptance and any other text as the error to show, so 0x50
// yields "" and 0x80 yields the message.
const CLI::Validator SevenBitAddress(
    [](std::string &Text) -> std::string {
      unsigned long long Value = 0;
      return ParseNumber(Text, 0x7F, Value) ? "" : "'" + Text + "' is not a 7-bit address";
    },
    "ADDR");

// The shared part of every bus command's setup: the bus argument and the options that may
// also follow the subcommand.
std::shared_ptr<BUS_ARGUMENTS> AddBusArgument(CLI::App &Subcommand) {
  // CLI11 keeps references to these fields and writes them while parsing, after the set-up
  // function has returned. The run function therefore has to hold a copy of this pointer to keep
  // them alive until the command runs.
  auto Arguments = std::make_shared<BUS_ARGUMENTS>();
  Subcommand.add_option("BUS", Arguments->Bus, "bus number, the controller index 0 to 3")
      ->required()
      ->check(CLI::Range(0u, 3u));
  // Options this subcommand does not know are handed up to the parent app, so the global ones are
  // accepted on either side of the subcommand's name.
  Subcommand.fallthrough();
  return Arguments;
}

BOARD_COMMAND_RUN SetUpDetect(CLI::App &Subcommand, BOARD_SESSION &) {
  auto Arguments = AddBusArgument(Subcommand);
  return [Arguments](BOARD_SESSION &Session) {
    return RunOnBus(Session, Arguments->Bus, [](I2C_HOST_PROTOCOL *Bus) {
      return DetectCommand(Bus, std::cout, std::cerr);
    });
  };
}

BOARD_COMMAND_RUN SetUpTransfer(CLI::App &Subcommand, BOARD_SESSION &) {
  auto Arguments = AddBusArgument(Subcommand);
  Subcommand
      .add_option("MSG", Arguments->Messages,
                  "messages as for i2ctransfer: w2@0x50 0x00 0x10, r4@0x50, r4")
      ->required();
  // Kept so that a malformed message can be answered with this subcommand's own usage text. The
  // app must still exist when the command runs.
  CLI::App *Help = &Subcommand;
  return [Arguments, Help](BOARD_SESSION &Session) {
    std::vector<TransferMessage> Messages;
    std::string Error;
    // CLI11 only collects the words; their message syntax is checked here, before the bus is
    // touched, and an error counts as wrong usage.
    if (!ParseTransferMessages(Arguments->Messages, Messages, Error)) {
      std::cerr << "i2c-board transfer: " << Error << "\n\n" << Help->help();
      return EXIT_WRONG_USAGE;
    }
    // Capturing the local Messages by reference works because RunOnBus calls the body before it
    // returns and does not store it.
    return RunOnBus(Session, Arguments->Bus, [&Messages](I2C_HOST_PROTOCOL *Bus) {
      return TransferCommand(Bus, Messages, std::cout, std::cerr);
    });
  };
}

BOARD_COMMAND_RUN SetUpDump(CLI::App &Subcommand, BOARD_SESSION &) {
  auto Arguments = AddBusArgument(Subcommand);
  Subcommand.add_option("ADDR", Arguments->Address, "7-bit target address, 0x00 to 0x7f")
      ->required()
      ->check(SevenBitAddress);
  return [Arguments](BOARD_SESSION &Session) {
    unsigned long long Address = 0;
    // The result can be ignored because SevenBitAddress already accepted this text under the same
    // limit. That limit also means the later cast to uint8_t loses nothing.
    ParseNumber(Arguments->Address, 0x7F, Address);
    return RunOnBus(Session, Arguments->Bus, [Address](I2C_HOST_PROTOCOL *Bus) {
      return DumpCommand(Bus, (uint8_t)Address, std::cout, std::cerr);
    });
  };
}

BOARD_COMMAND_RUN SetUpSpeed(CLI::App &Subcommand, BOARD_SESSION &) {
  auto Arguments = AddBusArgument(Subcommand);
  // Hertz stays empty when HZ is left out, which is how SpeedCommand can tell a plain report from
  // a request to set the clock.
  Subcommand.add_option("HZ", Arguments->Hertz, "bus clock to set before reporting it");
  return [Arguments](BOARD_SESSION &Session) {
    return RunOnBus(Session, Arguments->Bus, [&Arguments](I2C_HOST_PROTOCOL *Bus) {
      return SpeedCommand(Bus, Arguments->Hertz, std::cout, std::cerr);
    });
  };
}

// Initialising this constant is what registers the commands. The && chain reaches all four because
// RegisterBoardCommand returns true each time; a false would skip the ones after it.
const bool Registered =
    RegisterBoardCommand(
        {"detect", "probe addresses 0x08 to 0x77 of a bus, like i2cdetect", SetUpDetect}) &&
    RegisterBoardCommand(
        {"transfer", "one transfer of i2ctransfer-style messages on a bus", SetUpTransfer}) &&
    RegisterBoardCommand({"dump", "read a target's 256 bytes, like i2cdump", SetUpDump}) &&
    RegisterBoardCommand(
        {"speed", "report a bus's speed, after setting it when HZ is given", SetUpSpeed});

}  // namespace
