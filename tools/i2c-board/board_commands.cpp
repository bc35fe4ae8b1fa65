// SPDX-License-Identifier: MIT
#include "tools/i2c-board/board_commands.h"

#include <iostream>

#include "sim/board/board_controllers.h"
#include "sim/board/target_models.h"
#include "tools/common/shown_text.h"
#include "tools/i2c-board/bus_commands.h"
#include "tools/i2c-board/bus_runner.h"
#include "tools/i2c-board/speed_band.h"

namespace {

// Defines the subcommands of i2c-board: what they take on the command line, how those words become
// a request and which function carries it out. The Commands table ties a name to an argument
// struct, an Add function that binds options to the struct's fields, and a Run function that reads
// them. AddBoardCommands registers the table with CLI11; parsing a subcommand only records it in
// Selected, so running it is a separate step. The Run functions for bus access check their words
// first, and only then pass RunOnBus a lambda that does the work.
constexpr unsigned long long LargestBlock = 32;  // i2c-tools' I2C and SMBus block limit

// CLI11 takes an empty string from a validator as acceptance and other text as the error to show.
// The reserved addresses pass here, because whether they are allowed depends on -a, which the Run
// functions look at after parsing.
const CLI::Validator SevenBitAddress(
    [](std::string &Text) -> std::string {
      unsigned long long Value = 0;
      return ParseNumber(Text, 0x7F, Value) ? "" : "'" + Text + "' is not a 7-bit address";
    },
    "ADDR");

// A bus is named by its number or as Linux names its adapter, N or i2c-N.
const CLI::Validator BusName(
    [](std::string &Text) -> std::string {
      const std::string Number = Text.rfind("i2c-", 0) == 0 ? Text.substr(4) : Text;
      unsigned long long Value = 0;
      if (!ParseNumber(Number, SimBoard::CONTROLLER_COUNT - 1, Value)) {
        return "there is no bus '" + Text + "': the buses are 0 to 3 (or i2c-0 to i2c-3)";
      }
      // The word is rewritten in place, so that CLI11 can convert it to the unsigned field:
      // "i2c-2" becomes "2". This is why BusName is attached with transform() and not with
      // check().
      Text = std::to_string(Value);
      return "";
    },
    "BUS");

// A refused command line: what is wrong, then the command's usage.
int WrongUsage(const COMMAND_RUN &Run, const std::string &Why) {
  std::cerr << "i2c-board " << Run.Command.get_name() << ": " << ShownText(Why) << "\n\n"
            << Run.Command.help();
  return EXIT_WRONG_USAGE;
}

// An option the simulated bus cannot carry out: said, and nothing else done instead.
int NotAvailable(const COMMAND_RUN &Run, const std::string &Why) {
  std::cerr << "i2c-board " << Run.Command.get_name() << ": " << ShownText(Why) << "\n";
  return EXIT_WRONG_USAGE;
}

// This text and NoPec also serve as markers: RunDump and RunGet compare Why with them to choose
// between NotAvailable and WrongUsage. ParseMode must therefore hand them on unchanged, with
// nothing put before or after.
const char *const NoSmbusBlockRead =
    "mode s (SMBus block read) is not available: the target's first byte gives the length, "
    "and the driver's Transfer needs every length before it starts";
const char *const NoPec =
    "packet error checking (mode suffix p) is not available: the driver's Transfer neither "
    "sends nor checks a PEC byte";

// i2c-tools' -y and -f, which ask for nothing here: i2c-board never asks for confirmation and
// no other driver holds an address; and -a, which lets a command use the reserved addresses.
struct ACCEPTED_FLAGS {
  bool Yes = false, Force = false, AllAddresses = false;
};

// I2C reserves 0x00-0x07 and 0x78-0x7f (general call, CBUS, high-speed codes, 10-bit
// addressing); i2c-tools uses them only when -a asks.
bool ReservedAddress(unsigned long long Address) { return Address < 0x08 || Address > 0x77; }

std::string ReservedAddressWhy(unsigned long long Address) {
  // A 7-bit address needs five bytes here, as in "0x7f" and its terminator.
  char Text[8];
  std::snprintf(Text, sizeof Text, "0x%02llx", Address);
  return std::string(Text) + " is a reserved address: give -a to use 0x00 to 0x07 and 0x78 to 0x7f";
}

// The arguments of each command. Numbers stay text until the command checks them, so that
// each refusal can say what is wrong.
struct DETECT_ARGUMENTS {
  // Optional, unlike in the other bus commands, because -l works without a bus. RunDetect asks for
  // it in the other cases.
  std::optional<unsigned> Bus;
  std::string First, Last;
  bool Yes = false;
  bool QuickWrite = false, ReadProbe = false, AllAddresses = false;  // -q, -r, -a
  bool List = false, Functionality = false;                          // -l, -F
};
struct TRANSFER_ARGUMENTS {
  unsigned Bus = 0;
  ACCEPTED_FLAGS Accepted;
  bool Verbose = false;  // -v: every message, written ones too
  std::vector<std::string> Messages;
};
struct DUMP_ARGUMENTS {
  unsigned Bus = 0;
  ACCEPTED_FLAGS Accepted;
  std::string Address, Mode;
  std::string RegisterRange;  // -r FIRST-LAST
};
struct GET_ARGUMENTS {
  unsigned Bus = 0;
  ACCEPTED_FLAGS Accepted;
  std::string Address, Register, Mode, Length;
};
struct SET_ARGUMENTS {
  unsigned Bus = 0;
  ACCEPTED_FLAGS Accepted;
  std::string Mask;       // -m MASK
  bool ReadBack = false;  // -r
  std::string Address, Register;
  // One list for both, since the number of values varies; RunSet takes the mode off its end.
  std::vector<std::string> Data;  // VALUE... and MODE
};
struct SPEED_ARGUMENTS {
  unsigned Bus = 0;
  std::string Hertz;
};
struct WAIT_ARGUMENTS {
  std::string Ticks;
};

// The bus argument every bus command takes; the options of the command line may also follow
// the command.
void AddBusArgument(CLI::App &Command, unsigned &Bus) {
  // CLI11 fills positional arguments in the order they were added, so the place of this call
  // within an Add function decides where BUS stands on the command line. The options that come
  // before it are not affected.
  Command.add_option("BUS", Bus, "bus number, the controller index 0 to 3, or i2c-N")
      ->required()
      ->transform(BusName);
  Command.fallthrough();
}

// The target of get, set and dump.
void AddAddressArgument(CLI::App &Command, std::string &Address) {
  Command.add_option("ADDR", Address, "7-bit target address, 0x08 to 0x77 (0x00 to 0x7f with -a)")
      ->required()
      ->check(SevenBitAddress);
}

void AddAcceptedFlags(CLI::App &Command, ACCEPTED_FLAGS &Flags) {
  Command.add_flag("-y", Flags.Yes, "accepted: i2c-board never asks for confirmation");
  Command.add_flag("-f", Flags.Force, "accepted: no other driver holds an address here");
  Command.add_flag("-a", Flags.AllAddresses,
                   "allow the reserved addresses 0x00 to 0x07 and 0x78 to 0x7f");
}

// Takes nothing, but the Commands table needs an Add function for every command, also for one
// without options. AddBoardsArguments is there for the same reason.
void AddInfoArguments(CLI::App &, INFO_ARGUMENTS &) {}

struct BOARDS_ARGUMENTS {};
void AddBoardsArguments(CLI::App &, BOARDS_ARGUMENTS &) {}

void AddDetectArguments(CLI::App &Command, DETECT_ARGUMENTS &Values) {
  Command.add_flag("-y", Values.Yes, "accepted: i2c-board never asks for confirmation");
  Command.add_flag("-q", Values.QuickWrite, "probe with quick writes (not available here)");
  Command.add_flag("-r", Values.ReadProbe, "probe with one-byte reads (what detect does anyway)");
  Command.add_flag("-a", Values.AllAddresses, "probe every address, 0x00 to 0x7f");
  Command.add_flag("-l", Values.List, "list the published buses, as i2cdetect -l does");
  Command.add_flag("-F", Values.Functionality,
                   "show what the bus's adapter can do, as i2cdetect -F does");
  // Added here and not through AddBusArgument, which would make BUS required and so refuse "detect
  // -l". The order BUS, FIRST, LAST is the order in which the words are filled in.
  Command.add_option("BUS", Values.Bus, "bus number, the controller index 0 to 3, or i2c-N")
      ->transform(BusName);
  Command.fallthrough();
  Command.add_option("FIRST", Values.First, "the first address to probe (default 0x08)");
  Command.add_option("LAST", Values.Last, "the last address to probe (default 0x77)");
}

void AddTransferArguments(CLI::App &Command, TRANSFER_ARGUMENTS &Values) {
  AddAcceptedFlags(Command, Values.Accepted);
  Command.add_flag("-v", Values.Verbose, "print every message of the transfer, written ones too");
  AddBusArgument(Command, Values.Bus);
  Command
      .add_option("MSG", Values.Messages,
                  "messages as for i2ctransfer: w2@0x50 0x00 0x10, r4@0x50, r4")
      ->required();
}

void AddDumpArguments(CLI::App &Command, DUMP_ARGUMENTS &Values) {
  AddAcceptedFlags(Command, Values.Accepted);
  // Here -r takes a value, whereas in detect and set it is a plain flag.
  Command.add_option("-r", Values.RegisterRange, "only the registers FIRST to LAST")
      ->option_text("FIRST-LAST");
  AddBusArgument(Command, Values.Bus);
  AddAddressArgument(Command, Values.Address);
  Command.add_option("MODE", Values.Mode,
                     "b (byte data, default), w (word data), W (words at even registers), c or i");
}

void AddGetArguments(CLI::App &Command, GET_ARGUMENTS &Values) {
  AddAcceptedFlags(Command, Values.Accepted);
  AddBusArgument(Command, Values.Bus);
  AddAddressArgument(Command, Values.Address);
  Command.add_option("REG", Values.Register, "register, 0x00 to 0xff");
  Command.add_option("MODE", Values.Mode, "b (byte data, default), w (word data), c or i");
  Command.add_option("LENGTH", Values.Length, "bytes of a block read (mode i), 1 to 32");
}

void AddSetArguments(CLI::App &Command, SET_ARGUMENTS &Values) {
  AddAcceptedFlags(Command, Values.Accepted);
  Command.add_option("-m", Values.Mask, "write only the bits set in MASK, keep the others")
      ->option_text("MASK");
  Command.add_flag("-r", Values.ReadBack, "read the value back and compare it with the written");
  AddBusArgument(Command, Values.Bus);
  AddAddressArgument(Command, Values.Address);
  Command.add_option("REG", Values.Register, "register, 0x00 to 0xff")->required();
  // As a list this takes the words that remain after REG, so no positional argument can follow it.
  // In "set 1 0x50 0x10 0x1234 w" it receives "0x1234" and "w".
  Command.add_option("VALUE", Values.Data,
                     "values, then the mode: b (default), w, c (no value), i or s");
}

void AddSpeedArguments(CLI::App &Command, SPEED_ARGUMENTS &Values) {
  AddBusArgument(Command, Values.Bus);
  Command.add_option("HZ", Values.Hertz, "bus clock in hertz to set before reporting it");
}

void AddWaitArguments(CLI::App &Command, WAIT_ARGUMENTS &Values) {
  Command.add_option("TICKS", Values.Ticks, "simulated ticks to let pass (a tick is 5 ns)")
      ->required();
}

void AddShellArguments(CLI::App &Command, SHELL_ARGUMENTS &Values) {
  Command.add_flag("--echo", Values.Echo, "print each line, prefixed with '> ', before its output");
  Command.add_flag("--stop-on-error", Values.StopOnError, "stop at the first line that fails");
  Command.fallthrough();
}

uint8_t AddressOf(const std::string &Text) {
  unsigned long long Address = 0;
  // The result can be ignored because SevenBitAddress has already applied the same test with the
  // same limit to ADDR. Text from another source would need its own check before it comes here.
  ParseNumber(Text, 0x7F, Address);  // checked by the parser
  return uint8_t(Address);
}

// "b", "w", "c", "i" as i2cget, i2cset and i2cdump take them (and i2cdump's "W"); false with
// Why for the others.
bool ParseMode(const std::string &Word, ACCESS_MODE &Mode, bool BlockWriteToo, std::string &Why,
               bool EvenWordsToo = false) {
  if (Word == "W" && EvenWordsToo) {
    Mode = ACCESS_MODE::EvenWords;
    return true;
  }
  // This must stand before the general test for a "p" suffix, which would otherwise answer with
  // NoPec, and RunDump would then report the mode as unavailable and leave out the usage.
  if (Word == "Wp" && EvenWordsToo) {
    Why = "mode W takes no p: i2cdump has no PEC for it";
    return false;
  }
  if (Word.size() == 2 && Word[1] == 'p') {
    Why = NoPec;
    return false;
  }
  if (Word == "b" || Word == "w" || Word == "c" || Word == "i") {
    Mode = Word == "b"   ? ACCESS_MODE::Byte
           : Word == "w" ? ACCESS_MODE::Word
           : Word == "c" ? ACCESS_MODE::Consecutive
                         : ACCESS_MODE::Block;
    return true;
  }
  // "s" and "i" both become Block, so a caller that must tell them apart has to look at the word
  // itself, as RunSet does.
  if (Word == "s" && BlockWriteToo) {
    Mode = ACCESS_MODE::Block;
    return true;
  }
  Why = Word == "s" ? NoSmbusBlockRead : "'" + Word + "' is not a mode: give b, w, c or i";
  return false;
}

// Only the first character counts: "0x10" and "16" are values, while "w" and a misspelt "q" are
// modes. ParseMode then names the misspelt word as a bad mode. An empty word is left to the check
// of values.
bool IsModeWord(const std::string &Word) {
  return !Word.empty() && (Word[0] < '0' || Word[0] > '9');
}

int RunDetect(const COMMAND_RUN &Run, const DETECT_ARGUMENTS &Values) {
  // The order of these tests settles which option wins: -l comes before the demand for a BUS, and
  // -F before the refusal of -q. The flags -y and -r change nothing and are not read.
  if (Values.List) {
    if (Values.Bus) return WrongUsage(Run, "-l lists every bus and takes no BUS");
    return ListBuses(Run.Session, std::cout);
  }
  if (!Values.Bus) return WrongUsage(Run, "BUS is required");
  if (Values.Functionality) {
    return RunOnBus(Run.Session, *Values.Bus, Run.Bus, [&](I2C_HOST_PROTOCOL *) {
      return FunctionalityCommand(*Values.Bus, std::cout);
    });
  }
  if (Values.QuickWrite) {
    return NotAvailable(Run,
                        "-q (quick write) is not available: a quick write carries no byte, and "
                        "the driver's Transfer refuses a transfer of no bytes; detect probes with "
                        "one-byte reads, as -r asks");
  }
  // -a widens both the default range and the limits for FIRST and LAST, so the two cannot
  // disagree.
  const unsigned long long Lowest = Values.AllAddresses ? 0x00 : 0x08;
  const unsigned long long Highest = Values.AllAddresses ? 0x7F : 0x77;
  DETECT_REQUEST Request;
  Request.First = uint8_t(Lowest);
  Request.Last = uint8_t(Highest);
  // The comparison is true when exactly one of the two is empty.
  if (Values.First.empty() != Values.Last.empty()) {
    return WrongUsage(Run, "give both FIRST and LAST, or neither");
  }
  if (!Values.First.empty()) {
    unsigned long long First = 0, Last = 0;
    for (const std::string *Text : {&Values.First, &Values.Last}) {
      unsigned long long &Bound = Text == &Values.First ? First : Last;
      // ParseNumber enforces the upper limit and the second test the lower one. Without -a, 0x78
      // fails the first and 0x07 the second; with -a both are accepted.
      if (!ParseNumber(*Text, Highest, Bound) || Bound < Lowest) {
        return WrongUsage(Run, "'" + *Text + "' is not an address from " +
                                   (Values.AllAddresses ? "0x00 to 0x7f"
                                                        : "0x08 to 0x77 (-a allows 0x00 to 0x7f)"));
      }
    }
    if (First > Last) return WrongUsage(Run, "FIRST comes after LAST");
    Request.First = uint8_t(First);
    Request.Last = uint8_t(Last);
  }
  return RunOnBus(Run.Session, *Values.Bus, Run.Bus, [&](I2C_HOST_PROTOCOL *Bus) {
    // Request is captured by reference and completed inside the lambda, so it cannot be const, and
    // the lambda must not be kept beyond this call.
    Request.Wire = WatchWire(Run.Session, *Values.Bus);
    return DetectCommand(Bus, Request, std::cout, std::cerr);
  });
}

int RunTransfer(const COMMAND_RUN &Run, const TRANSFER_ARGUMENTS &Values) {
  std::vector<TransferMessage> Messages;
  std::string Error;
  if (!ParseTransferMessages(Values.Messages, Messages, Error)) {
    // The parser marks a message form that the bus cannot carry out with a prefix on its error.
    // The prefix selects the kind of refusal and is cut off before the text is shown.
    return Error.rfind(NOT_AVAILABLE_PREFIX, 0) == 0
               ? NotAvailable(Run, Error.substr(std::string(NOT_AVAILABLE_PREFIX).size()))
               : WrongUsage(Run, Error);
  }
  // front() needs at least one message, so this must stay after the successful parse.
  if (!Values.Accepted.AllAddresses && ReservedAddress(Messages.front().Address)) {
    return WrongUsage(Run, ReservedAddressWhy(Messages.front().Address));
  }
  const bool Verbose = Values.Verbose;
  return RunOnBus(Run.Session, Values.Bus, Run.Bus, [&Messages, Verbose](I2C_HOST_PROTOCOL *Bus) {
    return TransferCommand(Bus, Messages, Verbose, std::cout, std::cerr);
  });
}

int RunDump(const COMMAND_RUN &Run, const DUMP_ARGUMENTS &Values) {
  DUMP_REQUEST Request;
  Request.Address = AddressOf(Values.Address);
  if (!Values.Accepted.AllAddresses && ReservedAddress(Request.Address)) {
    return WrongUsage(Run, ReservedAddressWhy(Request.Address));
  }
  if (!Values.Mode.empty()) {
    std::string Why;
    // The false shuts out "s", since dump only reads, and the true lets "W" in.
    if (!ParseMode(Values.Mode, Request.Mode, false, Why, true)) {
      return Why == NoPec || Why == NoSmbusBlockRead ? NotAvailable(Run, Why)
                                                     : WrongUsage(Run, Why);
    }
  }
  // The mode has to be settled before this block, because the limits on the range depend on it.
  if (!Values.RegisterRange.empty()) {
    const std::string &Range = Values.RegisterRange;
    const size_t Dash = Range.find('-');
    unsigned long long First = 0, Last = 0;
    // The test for a missing dash comes first for a reason: with npos both substr calls would
    // return the whole text, and a lone "0x10" would pass as the range 0x10-0x10.
    if (Dash == std::string::npos || !ParseNumber(Range.substr(0, Dash), 0xFF, First) ||
        !ParseNumber(Range.substr(Dash + 1), 0xFF, Last) || First > Last) {
      return WrongUsage(
          Run, "-r takes FIRST-LAST, two registers 0x00 to 0xff in order, not '" + Range + "'");
    }
    // A word covers an even register and the odd one after it, so 0x10-0x1f is eight whole words,
    // while 0x11-0x1f and 0x10-0x1e would cut one in half.
    if (Request.Mode == ACCESS_MODE::EvenWords && (First % 2 != 0 || Last % 2 == 0)) {
      return WrongUsage(Run, "mode W reads whole words: -r takes an even FIRST and an odd LAST");
    }
    Request.First = uint8_t(First);
    Request.Last = uint8_t(Last);
  }
  return RunOnBus(Run.Session, Values.Bus, Run.Bus, [&Request](I2C_HOST_PROTOCOL *Bus) {
    return DumpCommand(Bus, Request, std::cout, std::cerr);
  });
}

int RunGet(const COMMAND_RUN &Run, const GET_ARGUMENTS &Values) {
  GET_REQUEST Request;
  Request.Address = AddressOf(Values.Address);
  if (!Values.Accepted.AllAddresses && ReservedAddress(Request.Address)) {
    return WrongUsage(Run, ReservedAddressWhy(Request.Address));
  }
  unsigned long long Number = 0;
  // Without REG the request keeps its own default for the register; the same holds for the mode
  // and the length below.
  if (!Values.Register.empty()) {
    if (!ParseNumber(Values.Register, 0xFF, Number)) {
      return WrongUsage(Run, "'" + Values.Register + "' is not a register, 0x00 to 0xff");
    }
    Request.Register = uint8_t(Number);
  }
  if (!Values.Mode.empty()) {
    std::string Why;
    if (!ParseMode(Values.Mode, Request.Mode, false, Why)) {
      return Why == NoPec || Why == NoSmbusBlockRead ? NotAvailable(Run, Why)
                                                     : WrongUsage(Run, Why);
    }
  }
  if (!Values.Length.empty()) {
    // The mode must be parsed by now, since LENGTH has a meaning only for a block read. Zero is
    // tested apart, because ParseNumber is given just the upper limit.
    if (Request.Mode != ACCESS_MODE::Block) return WrongUsage(Run, "only mode i takes a LENGTH");
    if (!ParseNumber(Values.Length, LargestBlock, Number) || Number == 0) {
      return WrongUsage(Run, "'" + Values.Length + "' is not a block length, 1 to 32");
    }
    Request.Length = unsigned(Number);
  }
  return RunOnBus(Run.Session, Values.Bus, Run.Bus, [&Request](I2C_HOST_PROTOCOL *Bus) {
    return GetCommand(Bus, Request, std::cout, std::cerr);
  });
}

int RunSet(const COMMAND_RUN &Run, const SET_ARGUMENTS &Values) {
  std::vector<std::string> Words = Values.Data;
  // The register goes in front, so that Words holds REG, the values and perhaps the mode. "set 1
  // 0x50 0x10 0x1234 w" gives 0x10, 0x1234, w.
  Words.insert(Words.begin(), Values.Register);
  SET_REQUEST Request;
  Request.Address = AddressOf(Values.Address);
  if (!Values.Accepted.AllAddresses && ReservedAddress(Request.Address)) {
    return WrongUsage(Run, ReservedAddressWhy(Request.Address));
  }
  unsigned long long Number = 0;
  if (!ParseNumber(Words[0], 0xFF, Number)) {
    return WrongUsage(Run, "'" + Words[0] + "' is not a register, 0x00 to 0xff");
  }
  Request.Register = uint8_t(Number);
  bool SmbusBlock = false;
  // With a register alone there is nothing to write after it, so the default is c; with further
  // words it is b. A mode word at the end replaces either.
  Request.Mode = Words.size() == 1 ? ACCESS_MODE::Consecutive : ACCESS_MODE::Byte;
  if (Words.size() >= 2 && IsModeWord(Words.back())) {
    std::string Why;
    // Noted before ParseMode turns "s" into Block, since the count byte and the limit on -r depend
    // on the difference.
    SmbusBlock = Words.back() == "s";
    if (!ParseMode(Words.back(), Request.Mode, true, Why)) {
      return Why == NoPec ? NotAvailable(Run, Why) : WrongUsage(Run, Why);
    }
    // The mode must be gone before the count and the loop below, which take what follows the
    // register as values.
    Words.pop_back();
  }
  // The first word is the register, so it is not counted.
  const size_t Count = Words.size() - 1;
  const bool Fits = Request.Mode == ACCESS_MODE::Consecutive ? Count == 0
                    : Request.Mode == ACCESS_MODE::Block     ? Count >= 1 && Count <= LargestBlock
                                                             : Count == 1;
  if (!Fits) {
    return WrongUsage(Run, Request.Mode == ACCESS_MODE::Consecutive
                               ? "mode c writes the register alone and takes no VALUE"
                           : Request.Mode == ACCESS_MODE::Block
                               ? "a block write takes 1 to 32 values"
                               : "modes b and w take one VALUE; mode i writes several bytes");
  }
  const unsigned long long Largest = Request.Mode == ACCESS_MODE::Word ? 0xFFFF : 0xFF;
  // The count goes in before the values: "0x0a 0x0b s" sends 02 0a 0b after the register, and the
  // same values with i send 0a 0b. Data can thus hold one byte more than LargestBlock.
  if (SmbusBlock) Request.Data.push_back(uint8_t(Count));  // an SMBus block write sends its count
  for (size_t I = 1; I < Words.size(); I++) {
    if (!ParseNumber(Words[I], Largest, Number)) {
      return WrongUsage(Run, "'" + Words[I] + "' is not a value, 0x00 to " +
                                 (Largest == 0xFF ? "0xff" : "0xffff"));
    }
    // The low byte goes first, as SMBus orders a word: 0x1234 is stored as 34 12.
    Request.Data.push_back(uint8_t(Number));
    if (Request.Mode == ACCESS_MODE::Word) Request.Data.push_back(uint8_t(Number >> 8));
  }
  // -m and -r read the register as the mode writes it, so they need a value of mode b or w
  // (-r also takes a block of mode i, read back whole).
  const bool OneValue = Request.Mode == ACCESS_MODE::Byte || Request.Mode == ACCESS_MODE::Word;
  if (!Values.Mask.empty()) {
    if (!OneValue) return WrongUsage(Run, "-m takes a value of mode b or w");
    // The mask has the width of the value, so 0x0100 is accepted in mode w and refused in mode b.
    if (!ParseNumber(Values.Mask, Largest, Number)) {
      return WrongUsage(Run, "'" + Values.Mask + "' is not a mask, 0x00 to " +
                                 (Largest == 0xFF ? "0xff" : "0xffff"));
    }
    Request.Mask = unsigned(Number);
  }
  if (Values.ReadBack) {
    // Of the block writes only i qualifies; s is refused here, and so is c, which has no value to
    // compare.
    if (!OneValue && !(Request.Mode == ACCESS_MODE::Block && !SmbusBlock)) {
      return WrongUsage(Run, "-r reads back a value of mode b, w or i");
    }
    Request.ReadBack = true;
  }
  return RunOnBus(Run.Session, Values.Bus, Run.Bus, [&Request](I2C_HOST_PROTOCOL *Bus) {
    return SetCommand(Bus, Request, std::cout, std::cerr);
  });
}

int RunSpeed(const COMMAND_RUN &Run, const SPEED_ARGUMENTS &Values) {
  // Left empty when no HZ is given, which asks SpeedCommand for a report alone; zero is refused
  // above 1's lower bound and never stands for "not given".
  std::optional<unsigned long long> Hertz;
  if (!Values.Hertz.empty()) {
    unsigned long long Value = 0;
    if (!ParseNumber(Values.Hertz, ~0ull, Value) || Value == 0) {
      return WrongUsage(
          Run, "'" + Values.Hertz + "' is not a bus clock: give a whole number of hertz from 1 up");
    }
    Hertz = Value;
  }
  const DwI2cControllerModel *Model = ControllerModel(*Run.Session.Board, Values.Bus);
  return RunOnBus(Run.Session, Values.Bus, Run.Bus, [&Hertz, Model](I2C_HOST_PROTOCOL *Bus) {
    // SpeedCommand fills this in, and the band is worked out from it and not from HZ, as the two
    // may differ. The line is printed only after a successful change and when the bus has a
    // controller model.
    UINTN Reported = 0;
    const int Status = SpeedCommand(Bus, Hertz, std::cout, std::cerr, &Reported);
    // The band just set, as the bus will run it.
    if (Status == EXIT_DONE && Hertz && Model != nullptr) {
      std::cout << SpeedBandText(Reported, *Model) << "\n";
    }
    return Status;
  });
}

int RunWait(const COMMAND_RUN &Run, const WAIT_ARGUMENTS &Values) {
  unsigned long long Ticks = 0;
  if (!ParseNumber(Values.Ticks, ~0ull, Ticks)) {
    return WrongUsage(Run, "'" + Values.Ticks + "' is not a number of ticks");
  }
  // The driver's deadlines, like the time-stamp counter's, assume the clock never wraps, so
  // the board's clock ends far short of 2^64 ticks (2^62 ticks of 5 ns: about 730 years).
  constexpr unsigned long long ClockEnd = 1ull << 62;
  const unsigned long long Now = Run.Session.Board->Clock().Now();
  // The first test keeps ClockEnd - Now from wrapping below zero. Comparing Ticks with what is
  // left also avoids the sum Now + Ticks, which could overflow for a Ticks near 2^64 and seem
  // small.
  if (Now >= ClockEnd || Ticks > ClockEnd - Now) {
    return WrongUsage(
        Run, "'" + Values.Ticks + "' is too long a wait: the board's clock ends at 2^62 ticks");
  }
  Run.Session.Board->Clock().Advance(Ticks);
  return EXIT_DONE;
}

int RunBoards(const COMMAND_RUN &, const BOARDS_ARGUMENTS &) {
  std::cout << TargetModelReference();
  return EXIT_DONE;
}

// In name order, as the usage lists them.
const BOARD_COMMAND Commands[] = {
    {"boards", "describe the targets a board file can hold: each model and its keys", true,
     CommandWithValues<BOARDS_ARGUMENTS, AddBoardsArguments, RunBoards>},
    {"detect", "probe the addresses of a bus with one-byte reads, like i2cdetect", true,
     CommandWithValues<DETECT_ARGUMENTS, AddDetectArguments, RunDetect>},
    {"dump", "show a target's registers as a table, like i2cdump", true,
     CommandWithValues<DUMP_ARGUMENTS, AddDumpArguments, RunDump>},
    {"get", "read a target's register, like i2cget", true,
     CommandWithValues<GET_ARGUMENTS, AddGetArguments, RunGet>},
    {"image", "describe a PE image file without running it: sections, signature, digests", true,
     CommandWithValues<IMAGE_ARGUMENTS, AddImageArguments, RunImage>},
    {"info", "start the driver and list the controllers it found", true,
     CommandWithValues<INFO_ARGUMENTS, AddInfoArguments, RunInfo>},
    {"set", "write a target's register, like i2cset", true,
     CommandWithValues<SET_ARGUMENTS, AddSetArguments, RunSet>},
    {"shell", "run commands from standard input, one per line, on the same board", false,
     CommandWithValues<SHELL_ARGUMENTS, AddShellArguments, RunShell>},
    {"speed", "report a bus's speed, after setting it when HZ is given", true,
     CommandWithValues<SPEED_ARGUMENTS, AddSpeedArguments, RunSpeed>},
    {"transfer", "one transfer of i2ctransfer-style messages on a bus", true,
     CommandWithValues<TRANSFER_ARGUMENTS, AddTransferArguments, RunTransfer>},
    {"wait", "let simulated time pass, as between two commands of a script", true,
     CommandWithValues<WAIT_ARGUMENTS, AddWaitArguments, RunWait>},
};

}  // namespace

std::string WhyNotParsed(const CLI::App &App, const CLI::ParseError &Error) {
  // Only when no subcommand was recognised can a leftover word be a mistyped command. Words that
  // start with a dash are passed over as options, so "--x frob" is reported as unknown command
  // 'frob'. In other cases CLI11's own message is used.
  if (App.get_subcommands().empty()) {
    for (const std::string &Word : App.remaining()) {
      if (!Word.empty() && Word[0] != '-') return "unknown command '" + Word + "'";
    }
  }
  return Error.what();
}

void AddBoardCommands(CLI::App &App, bool ShellLine, SELECTED_COMMAND &Selected) {
  // Cleared first, so that a line on which no command is parsed does not leave the previous line's
  // command selected.
  Selected = {};
  for (const BOARD_COMMAND &Command : Commands) {
    // This keeps "shell" out of a shell's own lines, as the one entry of the table with a false
    // OnShellLine.
    if (ShellLine && !Command.OnShellLine) continue;
    CLI::App *Subcommand = App.add_subcommand(Command.Name, Command.Description);
    // i2c-tools' -V on every command.
    Subcommand->set_version_flag("-V", "i2c-board " I2CDXE_VERSION);
    COMMAND_RUNNER Runner = Command.AddArguments(*Subcommand);
    // The callback runs during parsing and only takes notes. It holds Selected by reference, so
    // the caller's object must live until parsing ends, and Command refers to the static table.
    // The Subcommand pointer belongs to App, so Selected must not be used after App is gone.
    // Runner is copied into the callback, as the local variable ends with this pass of the loop.
    Subcommand->callback([&Selected, &Command, Subcommand, Runner] {
      Selected = {&Command, Subcommand, Runner};
    });
  }
}
