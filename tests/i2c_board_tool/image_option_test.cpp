// SPDX-License-Identifier: MIT
// i2c-board --image: the commands run on the built driver image give what the host build gives,
// and a damaged image is refused before anything runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/program_run.h"

namespace {

// Standard error is merged into Out, as a user sees it on a terminal.
PROGRAM_RUN RunBoard(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/i2c-board", Arguments, Input, PROGRAM_STREAMS::Merged);
}

class ImageOption : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
  }
  static std::string OnImage(const std::string &File, const std::string &Arguments) {
    return "--image " + File + " " + Arguments;
  }
};

const char *const Commands[] = {
    "info",
    "--pci-enumeration never --pages none info",
    "--pages high info",
    "detect 0",
    "--trace transfer 0 w1@0x50 0x00 r4@0x50",
    "dump 0 0x50",
    "speed 1 100000",
    "--fault no-ack-byte=1 transfer 0 w3@0x50 0x10 0x11 0x12",
    "--fault sda-held-low transfer 0 w1@0x50 0x00",
    "--trace --fault sda-held-low transfer 0 w1@0x50 0x00 r1",
    "--trace --fault disable-never-reported transfer 0 w1@0x50 0x00 r1",
    "--fault disable-never-reported detect 0",
    "transfer 3 r1@0x50",
    "--fault vanished-con-zero detect 0",
    "--board " I2CDXE_SOURCE_DIR "/boards/bar-cases.toml --pages high info",
    "--board " I2CDXE_SOURCE_DIR "/boards/shared-bus.toml dump 0 0x60 w",
};

TEST_F(ImageOption, CommandsGiveTheHostBuildsOutput) {
  for (const char *Arguments : Commands) {
    SCOPED_TRACE(Arguments);
    const PROGRAM_RUN Host = RunBoard(Arguments);
    const PROGRAM_RUN Image = RunBoard(OnImage(I2CDXE_IMAGE_FILE, Arguments));
    EXPECT_EQ(Image.ExitCode, Host.ExitCode);
    EXPECT_EQ(Image.Out, Host.Out);
  }
}

// An image handed over on its own, with no link map beside it, runs the same.
TEST_F(ImageOption, AnImageWithoutItsMapGivesTheHostBuildsOutput) {
  std::ifstream In(I2CDXE_IMAGE_FILE, std::ios::binary);
  const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const std::string Folder = testing::TempDir() + "alone-" + std::to_string(getpid());
  const std::string Copy = Folder + "/copy.efi";
  ASSERT_EQ(mkdir(Folder.c_str(), 0700), 0) << Folder;
  std::ofstream(Copy, std::ios::binary).write(File.data(), std::streamsize(File.size()));
  for (const char *Arguments : Commands) {
    SCOPED_TRACE(Arguments);
    const PROGRAM_RUN Host = RunBoard(Arguments);
    const PROGRAM_RUN Image = RunBoard(OnImage(Copy, Arguments));
    EXPECT_EQ(Image.ExitCode, Host.ExitCode);
    EXPECT_EQ(Image.Out, Host.Out);
  }
  std::remove(Copy.c_str());
  rmdir(Folder.c_str());
}

TEST_F(ImageOption, TheDemoScenarioGivesTheHostBuildsOutput) {
  std::string Script = __FILE__;  // <source>/tests/i2c_board_tool/this file
  Script = Script.substr(0, Script.rfind("/tests/")) + "/scripts/demo.i2c";
  std::ifstream ScriptFile(Script);
  const std::string Lines((std::istreambuf_iterator<char>(ScriptFile)),
                          std::istreambuf_iterator<char>());
  ASSERT_FALSE(Lines.empty()) << Script;
  const PROGRAM_RUN Host = RunBoard("shell --echo", Lines);
  const PROGRAM_RUN Image = RunBoard(OnImage(I2CDXE_IMAGE_FILE, "shell --echo"), Lines);
  EXPECT_EQ(Image.ExitCode, Host.ExitCode);
  EXPECT_EQ(Image.Out, Host.Out);
  EXPECT_NE(Image.Out.find("transfer failed: Device Error"), std::string::npos) << Image.Out;
}

TEST_F(ImageOption, CorruptedImageIsRefusedNamingTheFault) {
  std::ifstream In(I2CDXE_IMAGE_FILE, std::ios::binary);
  std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  ASSERT_GT(File.size(), 0x100u);
  const uint32_t PeOffset = uint8_t(File[0x3C]) | uint8_t(File[0x3D]) << 8;
  File[PeOffset + 4] = 0x4C;  // machine 0x8664 becomes 0x864C
  File[PeOffset + 5] = 0x86;
  // Named after this process: other builds of the tree may run the same test at the same time.
  const std::string Copy =
      testing::TempDir() + "corrupted-I2cDxe-" + std::to_string(getpid()) + ".efi";
  std::ofstream(Copy, std::ios::binary).write(File.data(), File.size());

  const PROGRAM_RUN Run = RunBoard(OnImage(Copy, "info"));
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out, "i2c-board: cannot run the driver image " + Copy +
                         ": machine 0x864C is not AMD64 (0x8664)\n");
  std::remove(Copy.c_str());
}

TEST_F(ImageOption, MissingImageIsRefused) {
  const PROGRAM_RUN Run = RunBoard(OnImage("/nonexistent/I2cDxe.efi", "info"));
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(Run.Out.find("cannot open /nonexistent/I2cDxe.efi"), std::string::npos) << Run.Out;
}

// These need no built image: nothing of them is run.
TEST(ImageOptionInput, UnreadableOrEmptyNamesAreRefusedWithTheReason) {
  struct {
    const char *File;
    const char *Message;
  } const Cases[] = {
      {".", "cannot read .: Is a directory"},
      {"/proc/self/mem", "cannot read /proc/self/mem: Input/output error"},
      {"/dev/zero", "cannot read /dev/zero: not a regular file"},
      {"''", "cannot open : No such file or directory"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.File);
    const PROGRAM_RUN Run = RunBoard(std::string("--image ") + Case.File + " info");
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_EQ(Run.Out, std::string("i2c-board: cannot run the driver image ") +
                           (std::string(Case.File) == "''" ? "" : Case.File) + ": " + Case.Message +
                           "\n");
  }
}

// A file larger than any image is refused by its size before it is read, and a FIFO is not
// opened for a read that would wait for a writer.
TEST(ImageOptionInput, LargeFilesAndFifosAreRefusedWithoutReadingThem) {
  const std::string Stem = testing::TempDir() + "image-input-" + std::to_string(getpid());
  const std::string Large = Stem + ".efi", Fifo = Stem + ".fifo";
  std::ofstream(Large, std::ios::binary) << "MZ";
  ASSERT_EQ(truncate(Large.c_str(), (256 << 20) + 1), 0);
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  const struct {
    std::string File, Message;
  } Cases[] = {
      {Large, "it is larger than 256 MiB, more than any driver image"},
      {Fifo, "not a regular file"},
  };
  for (const auto &Case : Cases) {
    const PROGRAM_RUN Run = RunBoard("--image " + Case.File + " info");
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_EQ(Run.Out, "i2c-board: cannot run the driver image " + Case.File + ": cannot read " +
                           Case.File + ": " + Case.Message + "\n");
  }
  std::remove(Large.c_str());
  std::remove(Fifo.c_str());
}

}  // namespace
