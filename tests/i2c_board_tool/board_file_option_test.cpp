// SPDX-License-Identifier: MIT
// i2c-board on the boards a user describes: --board with the shipped files, the one message of a
// bad board file, and the 24C256 of boards/shared-bus.toml through transfer and get.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/board/target_models.h"
#include "tests/common/program_run.h"

namespace {

// boards prints what the board file reader takes: every model's name and every key of its rows.
TEST(I2cBoardBoards, ListsEveryModelAndKey) {
  const PROGRAM_RUN Run = RunProgram("tools/i2c-board", "boards");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  // Names and keys come from the simulator's own tables, so a model or key added there but not
  // printed by boards fails here with no change to the test.
  for (std::string_view Name : TargetModelNames()) {
    EXPECT_NE(Run.Out.find(std::string(Name)), std::string::npos) << Name;
  }
  for (const TARGET_MODEL_ROW &Row : TargetModels()) {
    for (const TARGET_PROPERTY &Property : Row.Properties) {
      // The newline and two blanks before the key and the blank after it tie the match to a whole
      // key at the start of a row; a longer key that merely contains it does not count.
      EXPECT_NE(Run.Out.find(std::string("\n  ") + Property.Key + " "), std::string::npos)
          << Property.Key;
    }
  }
  EXPECT_NE(Run.Out.find("temperature        degrees -55..125 in 0.5 steps, default 25.5"),
            std::string::npos)
      << Run.Out;
}

PROGRAM_RUN RunTool(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/i2c-board", Arguments, Input);
}

std::string Board(const std::string &Name) {
  return "--board " + std::string(I2CDXE_SOURCE_DIR) + "/boards/" + Name;
}

TEST(I2cBoardBoardFile, TheDefaultBoardFileIsTheBuiltInBoard) {
  const PROGRAM_RUN BuiltIn = RunTool("info");
  const PROGRAM_RUN FromFile = RunTool(Board("default.toml") + " info");
  EXPECT_EQ(FromFile.ExitCode, 0);
  EXPECT_EQ(FromFile.Out, BuiltIn.Out);
  EXPECT_EQ(FromFile.Err, "");
}

TEST(I2cBoardBoardFile, ABadBoardFileGetsOneMessageAndNothingRuns) {
  const std::filesystem::path Directory =
      std::filesystem::temp_directory_path() / ("i2c-board-file-" + std::to_string(getpid()));
  std::filesystem::create_directories(Directory);
  const std::string Path = (Directory / "bad.toml").string();
  const std::string Target = "[controller.0]\n[[controller.0.target]]\n";
  std::string ManyParts = "[controller.0]\n[a";
  // The dots stand at columns 3, 5, 7 and so on, the n-th at 2n + 1. The 1001st, the first beyond
  // the limit of 1000, is therefore at column 2003, as the last case expects.
  for (int Part = 0; Part < 100000; Part++) ManyParts += ".a";
  struct CASE {
    std::string Text, Message;
  };
  // Positions are line:column, counted from 1, and a bad value is reported where the value starts:
  // "address = " is ten characters, hence column 11. The two bar0-address spellings differ only in
  // the underscore, so the clash has to be found by number and not by text.
  const CASE Cases[] = {
      {"[controller.0]\nfifo = 8\n", ":2:1: unknown key 'fifo' in a controller"},
      {Target + "address = 0x80\nmodel = \"lm75\"\n", ":3:11: address 0x80 is outside 0x08..0x77"},
      {Target + "address = 0x48\nmodel = \"lm75\"\n" + Target.substr(15) +
           "address = 0x48\nmodel = \"24c02\"\n",
       ":6:11: two targets at address 0x48 (the first at line 3)"},
      {Target + "address = 0x50\nmodel = \"24c32\"\nfile = \"gone.bin\"\n",
       ":5:8: cannot read the contents file"},
      {"[controller.0]\nbar0-address = 0xFE02_0000\n[controller.1]\nbar0-address = 0xFE020000\n",
       ":4:16: 'bar0-address' 0xFE020000 is controller 0's register block too"},
      // A key of that many parts would take the TOML reader's whole stack.
      {ManyParts + "]\n",
       ":2:2003: more than 1000 dots on one line; no key of a board file has that many parts"},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool opens the file. Opening it also truncates what the previous case left.
    std::ofstream(Path, std::ios::binary) << Case.Text;
    // With --trace a register access would show up in the output, so an empty Out also rules out
    // that the board was touched.
    const PROGRAM_RUN R = RunTool("--board " + Path + " --trace info");
    EXPECT_EQ(R.ExitCode, 2);
    EXPECT_EQ(R.Out, "") << "nothing ran";
    EXPECT_EQ(R.Err.rfind("i2c-board: " + Path + Case.Message, 0), 0u) << R.Err;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
  }
  const PROGRAM_RUN Missing = RunTool("--board " + (Directory / "none.toml").string() + " info");
  EXPECT_EQ(Missing.ExitCode, 2);
  EXPECT_EQ(Missing.Err, "i2c-board: " + (Directory / "none.toml").string() +
                             ": cannot read the board file (No such file or directory)\n");
  std::filesystem::remove_all(Directory);
}

TEST(I2cBoardBoardFile, AnUnassignedBarGetsNoPageAnotherBarHolds) {
  // Controller 0 sits where the firmware's first low page would be.
  const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                     ("i2c-board-bars-" + std::to_string(getpid()) + ".toml");
  std::ofstream(Path, std::ios::binary)
      << "[controller.0]\nbar0-address = 0x7F00_0000\n[controller.1]\n"
         "[[controller.1.target]]\naddress = 0x48\nmodel = \"lm75\"\n";
  const PROGRAM_RUN Info = RunTool("--board " + Path.string() + " info");
  EXPECT_EQ(Info.ExitCode, 0) << Info.Err;
  EXPECT_NE(Info.Out.find("controller 0  00:15.0  probe EFI_SUCCESS           BaseAddress "
                          "0x000000007F000000  published"),
            std::string::npos)
      << Info.Out;
  // Controller 1 names no bar0-address. The page at 0x7F000000 is taken, so it gets the next 4 KiB
  // page, 0x7F000000 + 0x1000.
  EXPECT_NE(Info.Out.find("controller 1  00:15.1  probe EFI_SUCCESS           BaseAddress "
                          "0x000000007F001000  published"),
            std::string::npos)
      << Info.Out;
  const PROGRAM_RUN Read = RunTool("--board " + Path.string() + " transfer 1 w1@0x48 0x00 r2");
  EXPECT_EQ(Read.ExitCode, 0) << Read.Err;
  // The first byte is whole degrees and the top bit of the second is half a degree: 0x19 0x80 is
  // 25.5, the model's default. The answer shows that the page assigned to controller 1 really
  // reaches its registers.
  EXPECT_EQ(Read.Out, "0x19 0x80\n");
  std::filesystem::remove(Path);
}

TEST(I2cBoardBoardFile, Eeprom24c256PageReadsBackAndIsRefusedDuringItsWriteCycle) {
  const PROGRAM_RUN R = RunTool(Board("shared-bus.toml") + " shell",
                                "transfer -y 0 w66@0x50 0x1f 0xc0 0x00+\n"
                                "transfer -y 0 w3@0x50 0x1f 0xc0 0xee\n"
                                "wait 1000000\n"
                                "transfer -y i2c-0 w2@0x50 0x1f 0xc0 r64\n"
                                "set 0 0x50 0x1f 0xfe i\n"
                                "get 0 0x50\n"
                                "get 0 0x50\n");
  std::string Page;
  for (unsigned Byte = 0; Byte < 64; Byte++) {
    char Text[8];
    std::snprintf(Text, sizeof Text, "%s0x%02x", Byte == 0 ? "" : " ", Byte);
    Page += Text;
  }
  // Had the refused write landed, the page would start with 0xee instead of 0x00.
  EXPECT_EQ(R.Out, Page + "\n0x3e\n0x3f\n");
  EXPECT_EQ(R.Err,
            "i2c-board: transfer failed: Device Error\n"
            "i2c-board shell: 1 of 7 commands failed (line 2)\n");
  EXPECT_EQ(R.ExitCode, 1);
}

TEST(I2cBoardBoardFile, BoardFaultsStayOnAndCommandFaultsAddToThem) {
  // The sensor at 0x4f on bus 1 refuses the second byte written to it.
  EXPECT_EQ(RunTool(Board("shared-bus.toml") + " transfer 1 w1@0x4f 0x00 r2").ExitCode, 0);
  const PROGRAM_RUN R = RunTool(Board("shared-bus.toml") + " shell",
                                "transfer 1 w2@0x4f 0x01 0x00\ntransfer 1 w1@0x4f 0x00 r2\n"
                                "transfer 1 --fault no-ack-address w1@0x4f 0x00 r2\n");
  EXPECT_EQ(R.Out, "0x19 0x80\n");
  EXPECT_EQ(R.Err,
            "i2c-board: transfer failed: Device Error\ni2c-board: transfer failed: Device Error\n"
            "i2c-board shell: 2 of 3 commands failed (lines 1, 3)\n");
}

}  // namespace
