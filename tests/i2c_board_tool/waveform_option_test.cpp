// SPDX-License-Identifier: MIT
// i2c-board's waveforms: --vcd writes the session's SCL and SDA, which an independent decoder
// (sigrok-cli) must read back as exactly the transactions the commands made, and --trace puts the
// decoded bus events among the register accesses that caused them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/differential_random.h"
#include "tests/common/i2c_decoder.h"
#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

// The demo's EEPROM lines: a page write, then the write-then-read of what it wrote.
constexpr const char *DemoEepromLines =
    "transfer 0 w3@0x50 0x10 0xAB 0xCD\ntransfer 0 w1@0x50 0x10 r2\n";

std::string VcdPath(const std::string &Name) {
  return testing::TempDir() + "i2c_board_" + std::to_string(getpid()) + "_" + Name + ".vcd";
}

TEST(I2cBoardVcd, TheDemoWriteThenReadDecodesExactly) {
  const std::string Path = VcdPath("demo");
  const PROGRAM_RUN R = RunProgram("tools/i2c-board", "--vcd " + Path + " shell", DemoEepromLines);
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, "0xab 0xcd\n");
  const I2C_DECODE Decoded = DecodeI2cVcd(Path);
  ASSERT_TRUE(Decoded.Ran) << Decoded.Errors;
  const std::vector<std::string> PageWrite = {"Start",
                                              "Write",
                                              "Address write: 50",
                                              "ACK",
                                              "Data write: 10",
                                              "ACK",
                                              "Data write: AB",
                                              "ACK",
                                              "Data write: CD",
                                              "ACK",
                                              "Stop"};
  const std::vector<std::string> WriteThenRead = {
      "Start",         "Write",          "Address write: 50",
      "ACK",           "Data write: 10", "ACK",
      "Start repeat",  "Read",           "Address read: 50",
      "ACK",           "Data read: AB",  "ACK",
      "Data read: CD", "NACK",           "Stop"};
  std::vector<std::string> Expected = PageWrite;
  Expected.insert(Expected.end(), WriteThenRead.begin(), WriteThenRead.end());
  EXPECT_EQ(Decoded.Frames, Expected);
  std::remove(Path.c_str());
}

TEST(I2cBoardVcd, TheDriverImageDrawsTheSameWaveform) {
  if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
  const std::string Host = VcdPath("host"), Image = VcdPath("image");
  const std::string Session = "shell --echo";
  const std::string Lines = std::string(DemoEepromLines) + "detect 0\ntransfer 2 r1@0x50\n";
  // The transfer to the empty address fails, so each shell exits 1.
  ASSERT_EQ(RunProgram("tools/i2c-board", "--vcd " + Host + " " + Session, Lines).ExitCode, 1);
  ASSERT_EQ(
      RunProgram("tools/i2c-board",
                 "--image " + std::string(I2CDXE_IMAGE_FILE) + " --vcd " + Image + " " + Session,
                 Lines)
          .ExitCode,
      1);
  const std::string HostText = ReadTestText(Host);
  EXPECT_GT(HostText.size(), 1000u);
  EXPECT_EQ(HostText, ReadTestText(Image));
  std::remove(Host.c_str());
  std::remove(Image.c_str());
}

TEST(I2cBoardVcd, OneFileHoldsEveryBusOfASessionOnOneTimeAxis) {
  const std::string Path = VcdPath("session");
  const PROGRAM_RUN R = RunProgram("tools/i2c-board", "--vcd " + Path + " shell",
                                   "transfer 1 w1@0x48 0x00 r2\ntransfer 2 r1@0x50\n");
  ASSERT_EQ(R.ExitCode, 1) << R.Err;  // the second line fails: nothing at 0x50 on bus 2
  const std::string Text = ReadTestText(Path);
  EXPECT_NE(Text.find("$timescale 1 ns $end"), std::string::npos);
  EXPECT_EQ(Text.find("$scope module bus0 "), std::string::npos);  // bus 0 carried nothing
  const size_t Bus1 = Text.find(
      "$scope module bus1 $end\n$var wire 1 ! scl $end\n"
      "$var wire 1 \" sda $end\n$upscope $end\n");
  const size_t Bus2 = Text.find(
      "$scope module bus2 $end\n$var wire 1 # scl $end\n"
      "$var wire 1 $ sda $end\n$upscope $end\n");
  EXPECT_NE(Bus1, std::string::npos) << Text.substr(0, 400);
  EXPECT_NE(Bus2, std::string::npos) << Text.substr(0, 400);
  // The decoder takes the first scl and sda it finds: bus 1, the sensor read.
  const I2C_DECODE Decoded = DecodeI2cVcd(Path);
  ASSERT_TRUE(Decoded.Ran) << Decoded.Errors;
  EXPECT_EQ(Decoded.Frames, (std::vector<std::string>{
                                "Start", "Write", "Address write: 48", "ACK", "Data write: 00",
                                "ACK", "Start repeat", "Read", "Address read: 48", "ACK",
                                "Data read: 19", "ACK", "Data read: 80", "NACK", "Stop"}));
  // Bus 2's attempt comes after bus 1's transaction on the same axis.
  const size_t FirstBus2Change = Text.find("\n0#\n");
  const size_t LastBus1Change = Text.rfind("\n1!\n");
  EXPECT_LT(LastBus1Change, FirstBus2Change);
  std::remove(Path.c_str());
}

TEST(I2cBoardVcd, SessionsWriteTheFilesRecordedBeforeTheDumpWasStreamed) {
  // Digests of the files i2c-board wrote when it kept every change and wrote the file at the
  // end: one bus other than bus 0, two buses that are not 0 and 1, three buses with a fault, a
  // dump, a scan and waits, and no bus at all.
  struct CASE {
    const char *Lines;
    int ExitCode;
    size_t Size;
    uint64_t Digest;
  };
  const CASE Cases[] = {
      {"transfer 1 w1@0x48 0x00 r2\nwait 1000\nget 1 0x48 0x00 w\n", 0, 2749,
       0x87545a01947971daull},
      {"transfer 0 w3@0x50 0x10 0xAB 0xCD\ntransfer 1 w1@0x48 0x00 r2\ntransfer 2 r1@0x50\n"
       "wait 50000\ntransfer 0 w1@0x50 0x10 r2\ndump -y -r 0x00-0x20 0 0x50\n"
       "--fault sda-held-low get 0 0x50 0\n"
       "--fault no-ack-byte=2 transfer 0 w3@0x50 0x10 0x01 0x02\ndetect -y 0\n",
       1, 94274, 0x48cd35f67c61440cull},
      {"info\nwait 10\n", 0, 192, 0xc0f8f3181f7de81aull},
      {"transfer 2 r1@0x50\ntransfer 1 w1@0x48 0x00 r2\n", 1, 1870, 0x0ea7824acd28959dull},
  };
  const std::string Path = VcdPath("recorded");
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Lines);
    EXPECT_EQ(RunProgram("tools/i2c-board", "--vcd " + Path + " shell", Case.Lines).ExitCode,
              Case.ExitCode);
    const std::string Written = ReadTestText(Path);
    DIFFERENTIAL_DIGEST Digest;
    Digest.Add(Written.data(), Written.size());
    EXPECT_EQ(Written.size(), Case.Size);
    EXPECT_EQ(Digest.Value, Case.Digest);
  }
  std::remove(Path.c_str());
}

TEST(I2cBoardVcd, AFileThatCannotBeWrittenIsAFailure) {
  const PROGRAM_RUN R = RunProgram("tools/i2c-board", "--vcd /nonexistent/bus.vcd info");
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("cannot write /nonexistent/bus.vcd: "), std::string::npos) << R.Err;
}

TEST(I2cBoardTrace, BusEventsAppearWithTheirTimesAmongTheRegisterAccesses) {
  const PROGRAM_RUN Plain = RunProgram("tools/i2c-board", "--trace transfer 0 w1@0x50 0x10 r2");
  ASSERT_EQ(Plain.ExitCode, 0) << Plain.Err;
  std::istringstream Lines(Plain.Out);
  std::vector<std::string> Registers, Events;
  std::vector<double> Times;
  size_t FirstDataCommand = 0, FirstEvent = 0, Line = 0;
  for (std::string Text; std::getline(Lines, Text); Line++) {
    unsigned Bus = 0;
    double Time = 0;
    char What[16] = {};
    if (std::sscanf(Text.c_str(), "    bus %u %lf us  %15[^\n]", &Bus, &Time, What) == 3) {
      EXPECT_EQ(Bus, 0u);
      Events.push_back(What);
      Times.push_back(Time);
      if (FirstEvent == 0) FirstEvent = Line;
    } else if (Text[0] == 'R' || Text[0] == 'W') {
      Registers.push_back(Text);
      if (FirstDataCommand == 0 && Text.find("IC_DATA_CMD") != std::string::npos) {
        FirstDataCommand = Line;
      }
    }
  }
  EXPECT_EQ(Events, (std::vector<std::string>{"S", "0x50 W", "A", "0x10", "A", "Sr", "0x50 R", "A",
                                              "0xFF", "A", "0xFF", "N", "P"}));
  EXPECT_TRUE(std::is_sorted(Times.begin(), Times.end()));
  // Nothing is on the wire before the first command is queued.
  EXPECT_LT(FirstDataCommand, FirstEvent);
  // The register lines are the ones a trace without the bus column would print.
  EXPECT_EQ(Registers.front(),
            "R4 0x00000000FE020000 -> 0x00000065 [register]  controller 0 IC_CON");
  EXPECT_EQ(Registers.back(),
            "R4 0x00000000FE02009C -> 0x00000000 [register]  controller 0 IC_ENABLE_STATUS");
}

}  // namespace
