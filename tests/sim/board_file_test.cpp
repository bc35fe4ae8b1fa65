// SPDX-License-Identifier: MIT
// Board files: the shipped boards read, the built-in text is boards/default.toml and describes
// the built-in board, and every kind of fault gives one message with its position.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "sim/board/board_file.h"
#include "sim/board/serial_eeprom.h"
#include "sim/board/target_models.h"
#include "tests/common/test_files.h"

namespace {

// Feeds board text to the parser, as a string or through a file on disk, and compares the
// resulting description or the exact message. The first tests check texts kept in the source tree,
// which SourceFile locates: the default board, the README example and the shipped boards. The
// others use a fixture that writes board.toml into a directory of its own and strips the path from
// the message, leaving "line:column: text". One test takes its cases from the model table itself,
// so a new row there is covered without a change here.
std::string SourceFile(const std::string &Name) {
  return std::string(I2CDXE_SOURCE_DIR) + "/" + Name;
}

TEST(BoardFile, BuiltInTextIsTheDefaultBoardFileAndDescribesTheDefaultBoard) {
  EXPECT_EQ(DefaultBoardText(), ReadTestText(SourceFile("boards/default.toml")));
  BOARD_DESCRIPTION Read;
  std::string Error;
  // Stops on failure, because the comparisons below need a completely read description.
  ASSERT_TRUE(ParseBoardText(DefaultBoardText(), "default.toml", ".", Read, Error)) << Error;
  // Ties three things together: the file, the built-in text and the description made in code have
  // to agree.
  EXPECT_TRUE(Read == DefaultBoardDescription());
  EXPECT_FALSE(Read.TicksPerCounterRead.has_value()) << "left to whoever runs the board";
}

TEST(BoardFile, TheReadmesExampleReads) {
  const std::string Readme = ReadTestText(SourceFile("README.md"));
  const size_t Start = Readme.find("```toml\n");
  ASSERT_NE(Start, std::string::npos);
  // The opening fence "```toml" and its newline are 8 characters, so the search starts behind
  // them; from Start itself it would find the opening fence again. The text between is End - Start
  // - 8 characters long.
  const size_t End = Readme.find("```", Start + 8);
  BOARD_DESCRIPTION Read;
  std::string Error;
  EXPECT_TRUE(
      ParseBoardText(Readme.substr(Start + 8, End - Start - 8), "README.md", ".", Read, Error))
      << Error;
  // Guards against having picked up another code block: the example describes three targets on
  // controller 0.
  EXPECT_EQ(Read.Controllers[0].Targets.size(), 3u);
}

TEST(BoardFile, ShippedBoardsRead) {
  for (const auto &Entry : std::filesystem::directory_iterator(SourceFile("boards"))) {
    if (Entry.path().extension() != ".toml") continue;
    BOARD_DESCRIPTION Read;
    std::string Error;
    // An EXPECT, so that one faulty board does not hide faults in the ones after it.
    EXPECT_TRUE(LoadBoardFile(Entry.path().string(), Read, Error)) << Error;
  }
}

// A board file written to a temporary directory, with a contents file beside it.
class BoardFileFaultTest : public testing::Test {
 protected:
  // The process id in the name keeps test programs that run at the same time apart. The directory
  // is made anew for each test and removed by the destructor.
  BoardFileFaultTest()
      : Directory(std::filesystem::temp_directory_path() /
                  ("board-file-test-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(Directory);
    // Eight distinct characters, so that a lost or shifted byte would show in the comparison of
    // the contents.
    std::ofstream(Directory / "eight.bin", std::ios::binary) << "01234567";
    // 257 bytes is one more than a 24c02 holds, the smallest file that is too long for it.
    std::ofstream(Directory / "long.bin", std::ios::binary) << std::string(257, 'x');
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
    // that did not check the file's type first would hang the test.
    mkfifo((Directory / "fifo.bin").c_str(), 0600);
  }
  ~BoardFileFaultTest() override { std::filesystem::remove_all(Directory); }

  // Returns an empty string on success, otherwise the message without its path:
  // "/tmp/x/board.toml:2:1: unknown key" becomes "2:1: unknown key". The path has to be there, or
  // the test fails.
  std::string Load(const std::string &Text, BOARD_DESCRIPTION &Read) {
    const std::string Path = (Directory / "board.toml").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is loaded.
    std::ofstream(Path, std::ios::binary) << Text;
    std::string Error;
    if (LoadBoardFile(Path, Read, Error)) return "";
    EXPECT_EQ(Error.rfind(Path + ":", 0), 0u) << Error;
    return Error.substr(Path.size() + 1);
  }
  // For callers that want only the message; the description is dropped.
  std::string Load(const std::string &Text) {
    BOARD_DESCRIPTION Read;
    return Load(Text, Read);
  }

  std::filesystem::path Directory;
};

TEST_F(BoardFileFaultTest, EachFaultIsReportedAtItsLineAndColumn) {
  const std::string Target = "[controller.0]\n[[controller.0.target]]\n";
  // Message is a std::string because some rows put the fixture's directory into it, and that is
  // known only at run time.
  struct CASE {
    std::string Text, Message;
  };
  const CASE Cases[] = {
      {"[controller.0]\nbar0-adress = 0x1000\n",
       "2:1: unknown key 'bar0-adress' in a controller (known: present, bar0-width, "
       "bar0-address, fifo-depth, enable-latency, disable-latency, faults, target)"},
      {"[clocks]\n",
       "1:2: unknown key 'clocks' in the board (known: clock, controller, secure-boot)"},
      {"[controller.4]\n", "1:13: no controller '4': the controllers are 0 to 3"},
      {Target + "address = 0x07\nmodel = \"lm75\"\n", "3:11: address 0x07 is outside 0x08..0x77"},
      {Target + "address = 0x78\nmodel = \"lm75\"\n", "3:11: address 0x78 is outside 0x08..0x77"},
      {Target + "address = 0x50\nmodel = \"24c02\"\n[[controller.0.target]]\naddress = 0x50\n"
                "model = \"lm75\"\n",
       "6:11: two targets at address 0x50 (the first at line 3)"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"missing.bin\"\n",
       "5:8: cannot read the contents file '" + (Directory / "missing.bin").string() + "'"},
      {Target + "address = 0x50\nmodel = \"24c02\"\ntemperature = 20\n",
       "5:1: unknown key 'temperature' in a 24c02 target (known: address, model, faults, fill, "
       "bytes, file, write-protect, write-cycle-ticks)"},
      {Target + "address = 0x50\nmodel = \"24c03\"\n",
       "4:9: unknown model '24c03' (known: 24c02, 24c32, 24c64, 24c128, 24c256, 24c512, lm75, "
       "registers)"},
      {Target + "model = \"lm75\"\n", "2:1: a target needs 'address'"},
      {Target + "address = 0x48\nmodel = \"lm75\"\ntemperature = 20.25\n",
       "5:15: 'temperature' must be a multiple of 0.5 degrees from -55 to 125"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfill = 256\n",
       "5:8: 'fill' is 0x100, outside 0x00..0xFF"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nbytes = [1, 2, -3]\n",
       "5:16: 'bytes' is -0x03, outside 0x00..0xFF"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfaults = [\"no-ack-byte=0\"]\n",
       "5:11: unknown fault 'no-ack-byte=0'"},
      {"[controller.1]\nbar0-address = 0x1_0000_0000\n",
       "2:16: 'bar0-address' 0x100000000 does not fit a 32-bit BAR0 (give bar0-width = 64)"},
      {"[controller.1]\nbar0-address = 0\n",
       "2:16: 'bar0-address' 0 is no address: leave the key out for a BAR0 the firmware has not "
       "assigned"},
      {"[controller.1]\nbar0-width = 64\nbar0-address = 0xFE02_0800\n",
       "3:16: 'bar0-address' 0xFE020800 is not a multiple of 4 KiB (0x1000)"},
      {"[controller.1]\nbar0-width = 64\nbar0-address = 0x10_0000_0000\n",
       "3:16: 'bar0-address' 0x1000000000 lies outside the simulated physical range "
       "0x100000..0xFFFFFFFFF"},
      {"[controller.1]\nbar0-address = 0xE000_0000\n",
       "2:16: 'bar0-address' 0xE0000000 lies in the PCI configuration window"},
      {"[controller.1]\nbar0-width = 48\n", "2:14: 'bar0-width' must be 32 or 64"},
      {"[controller.0]\nbar0-address = 0x7F00_0000\n[controller.2]\npresent = false\n"
       "bar0-address = 0x7F00_0000\n[controller.3]\nbar0-width = 64\n"
       "bar0-address = 0x7F00_0000\n",
       "8:16: 'bar0-address' 0x7F000000 is controller 0's register block too (its BAR0 at line "
       "2)"},
      {"[controller.1]\nfifo-depth = 0\n", "2:14: 'fifo-depth' is 0, outside 1..256"},
      {"[controller.1]\nfaults = [\"vanished\"]\n", "2:11: unknown fault 'vanished'"},
      {Target + "address = 0x60\nmodel = \"registers\"\nregisters = [{ at = 1 }, { at = 1 }]\n",
       "5:33: register 0x01 is described twice (first at line 5)"},
      {Target +
           "address = 0x60\nmodel = \"registers\"\nregisters = [{ at = 1, access = \"ro\" }]\n",
       "5:33: 'access' must be read-write, read-only or write-only"},
      {"[controller.0]\npresent = yes\n",
       "2:11: Error while parsing value: could not determine value type"},
      {"\"a\\nb\" = 1\n", "1:1: unknown key 'a\\x0Ab' in the board"},  // still one line
      {"[controller.0]\npresent = fals\n",
       "2:15: Error while parsing boolean: expected 'false', saw 'fals\\x0A'"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"long.bin\"\n",
       "5:8: '" + (Directory / "long.bin").string() +
           "' holds more than 256 bytes, all a 24c02 holds"},
      // Nothing that is not a regular file is read, so nothing waits on a FIFO.
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"/dev/zero\"\n",
       "5:8: cannot read the contents file '/dev/zero': not a regular file"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"fifo.bin\"\n",
       "5:8: cannot read the contents file '" + (Directory / "fifo.bin").string() +
           "': not a regular file"},
      // Told at the later of the two, whichever comes first.
      {Target + "address = 0x50\nmodel = \"24c02\"\nbytes = [1]\nfile = \"eight.bin\"\n",
       "6:8: give the contents as 'bytes' or as 'file', not both"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"eight.bin\"\nbytes = [1]\n",
       "6:9: give the contents as 'bytes' or as 'file', not both"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"eight.bin\\u0000.old\"\n",
       "5:8: the contents file 'eight.bin\\x00.old' has a NUL in its name"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfile = \"/proc/self/mem\"\n",
       "5:8: cannot read the contents file '/proc/self/mem'"},
      {Target + "address = 0x50\nmodel = \"24c02\"\nfaults = [\"x\\ty\"]\n",
       "5:11: unknown fault 'x\\x09y'"},
      // The fault that comes first in the file is the one reported.
      {"[controller.0]\nfifo-depth = 0\nbar0-width = 1\n",
       "2:14: 'fifo-depth' is 0, outside 1..256"},
  };
  for (const CASE &Case : Cases) {
    const std::string Message = Load(Case.Text);
    // Only the start is compared, as long as the expected text, so a message may go on with
    // details that a row leaves out. A text that loads gives an empty message and fails here.
    EXPECT_EQ(Message.substr(0, Case.Message.size()), Case.Message) << Case.Text;
  }
}

TEST_F(BoardFileFaultTest, ContentsComeFromBytesOrAFileNextToTheBoardFile) {
  BOARD_DESCRIPTION Read;
  // The first target takes its contents from a file named without a folder, which is found beside
  // board.toml and not in the working directory. The second gives them inline.
  ASSERT_EQ(Load("[controller.0]\n[[controller.0.target]]\naddress = 0x50\nmodel = \"24c32\"\n"
                 "file = \"eight.bin\"\nfill = 0x00\n[[controller.0.target]]\naddress = 0x51\n"
                 "model = \"24c02\"\nbytes = [0xDE, 0xAD]\nwrite-protect = true\n",
                 Read),
            "");
  // The size is asserted before indexing. The targets keep the order of the file: 0x50 first, then
  // 0x51.
  const auto &Targets = Read.Controllers[0].Targets;
  ASSERT_EQ(Targets.size(), 2u);
  // The file's eight bytes arrive as they are; the contents are not padded to the size of the
  // chip, and the fill value is kept apart from them.
  EXPECT_EQ(Targets[0].Contents, (std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7'}));
  EXPECT_EQ(Targets[0].Fill, 0x00);
  EXPECT_EQ(Targets[0].WriteCycleTicks, 1000000u) << "a 24Cxx's write cycle unless told";
  EXPECT_EQ(Targets[1].Contents, (std::vector<uint8_t>{0xDE, 0xAD}));
  EXPECT_TRUE(Targets[1].WriteProtect);
  EXPECT_FALSE(Read.Controllers[1].Present) << "a controller not described is absent";
}

TEST_F(BoardFileFaultTest, AnEmptyRegisterListIsADeviceWithoutRegisters) {
  // Leaving the key out and giving an empty list have to mean the same: a target that exists at
  // its address but has no register.
  for (const char *Registers : {"", "registers = []\n"}) {
    SCOPED_TRACE(Registers);
    BOARD_DESCRIPTION Read;
    ASSERT_EQ(Load(std::string("[controller.0]\n[[controller.0.target]]\naddress = 0x60\n"
                               "model = \"registers\"\n") +
                       Registers,
                   Read),
              "");
    ASSERT_EQ(Read.Controllers[0].Targets.size(), 1u);
    EXPECT_TRUE(Read.Controllers[0].Targets[0].Registers.empty());
  }
}

// The reader takes each key of a model's rows: a number given as its default reads as a target
// left at its defaults, and one past its range is refused with the range the row gives.
TEST_F(BoardFileFaultTest, EveryKeyOfAModelsRowsIsReadAsTheRowSays) {
  for (const TARGET_MODEL_ROW &Row : TargetModels()) {
    // A row without a name stands for several models that share its properties, the 24Cxx sizes,
    // so one of them is chosen to write into the text.
    const std::string Model = Row.Name != nullptr ? Row.Name : "24c02";
    const std::string Head =
        "[controller.0]\n[[controller.0.target]]\naddress = 0x50\nmodel = \"" + Model + "\"\n";
    // The expected target is made in code, without the parser. The model's name is passed only for
    // a row that has none of its own, matching the choice above.
    const TARGET_DESCRIPTION Defaults = DescribeTarget(Row.Model, 0x50, Row.Name ? "" : Model);
    for (const TARGET_PROPERTY &Property : Row.Properties) {
      SCOPED_TRACE(Model + " " + Property.Key);
      // Only numbers and flags can be written back from a default value; other kinds, such as
      // lists and file names, are passed over.
      const bool Number = Property.Kind == PROPERTY_KIND::Byte ||
                          Property.Kind == PROPERTY_KIND::Ticks ||
                          Property.Kind == PROPERTY_KIND::Degrees;
      if (!Number && Property.Kind != PROPERTY_KIND::Flag) continue;
      BOARD_DESCRIPTION Read;
      const std::string Key = std::string(Property.Key) + " = ";
      // Writing the default out in full has to read without a message and give the same target as
      // leaving the key out, which is compared below.
      ASSERT_EQ(Load(Head + Key + ShowPropertyValue(Property, Property.Default) + "\n", Read), "");
      ASSERT_EQ(Read.Controllers[0].Targets.size(), 1u);
      EXPECT_TRUE(Read.Controllers[0].Targets[0] == Defaults);
      // Flags have no range to exceed, and with a limit of INT64_MAX the sum Highest + 1 would
      // overflow a signed 64-bit number.
      if (!Number || Property.Highest == INT64_MAX) continue;
      // The smallest step past the range, in the property's own notation: for a byte with a
      // highest value of 255 that is 256.
      const std::string Past = ShowPropertyValue(Property, Property.Highest + 1);
      const std::string Message = Load(Head + Key + Past + "\n");
      // Both ends of the range have to appear as the row shows them, so that message and table
      // cannot drift apart.
      EXPECT_NE(Message.find(ShowPropertyValue(Property, Property.Lowest)), std::string::npos)
          << Message;
      EXPECT_NE(Message.find(ShowPropertyValue(Property, Property.Highest)), std::string::npos)
          << Message;
      EXPECT_EQ(Message.rfind("5:", 0), 0u) << Message;
    }
  }
}

TEST_F(BoardFileFaultTest, AMissingBoardFileIsNamed) {
  BOARD_DESCRIPTION Read;
  std::string Error;
  EXPECT_FALSE(LoadBoardFile((Directory / "none.toml").string(), Read, Error));
  EXPECT_EQ(Error, (Directory / "none.toml").string() +
                       ": cannot read the board file (No such file or directory)");
  // An empty path is refused as well, and not taken as a request for the default board.
  EXPECT_FALSE(LoadBoardFile("", Read, Error));
  // A file larger than a board file can be is refused by its size, before it is read; a device
  // or a FIFO is not read at all.
  const std::string Large = (Directory / "large.toml").string();
  std::ofstream(Large, std::ios::binary) << "#";
  // truncate extends the one-byte file to 16777217 bytes, one over 16 MiB. The added part is a
  // hole, so the test writes almost nothing to disk.
  ASSERT_EQ(truncate(Large.c_str(), (16 << 20) + 1), 0);
  EXPECT_FALSE(LoadBoardFile(Large, Read, Error));
  EXPECT_EQ(Error, Large + ": cannot read the board file (it is larger than 16 MiB)");
  // /dev/zero has no end, so reading until the end of the file would not return; the type has to
  // be checked first.
  EXPECT_FALSE(LoadBoardFile("/dev/zero", Read, Error));
  EXPECT_EQ(Error, "/dev/zero: cannot read the board file (not a regular file)");
  EXPECT_FALSE(LoadBoardFile((Directory / "fifo.bin").string(), Read, Error));
  EXPECT_EQ(Error, (Directory / "fifo.bin").string() +
                       ": cannot read the board file (not a regular file)");
  // A file whose read fails is refused, not read as an empty board.
  EXPECT_FALSE(LoadBoardFile("/proc/self/mem", Read, Error));
  EXPECT_EQ(Error, "/proc/self/mem: cannot read the board file (Input/output error)");
}

}  // namespace
