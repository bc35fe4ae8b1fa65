// SPDX-License-Identifier: MIT
// The i2c-tools commands and options as people type them (get, set, dump modes and ranges,
// detect ranges, -y and -f, buses named i2c-N), the options the simulated bus cannot carry out,
// and exit statuses scripts can rely on.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/program_run.h"

namespace {

// Standard output and standard error stay apart in the result, so the tests below can demand an
// empty Out while matching text in Err. Each call starts a new process with a board in its initial
// state; commands that must see each other's effects therefore go through Input to one shell run.
PROGRAM_RUN RunTool(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/i2c-board", Arguments, Input);
}

// Ends without a blank, so each use adds its own before the command or the next option.
const std::string SharedBus =
    "--board " + std::string(I2CDXE_SOURCE_DIR) + "/boards/shared-bus.toml";

// Each case is a shell session of its own, so a write in one cannot change what the next reads,
// while the lines of one case share the board. Words travel low byte first: 0x8a at 0x00 and 0x01
// at 0x01 read as 0x018a. Writing the register alone moves the device's register pointer, which
// the plain get that follows shows by returning 0x3c from 0x03.
TEST(I2cBoardGetSet, ModesAsI2cgetAndI2csetHaveThem) {
  struct CASE {
    const char *Lines;
    const char *Out;
  };
  // The register device at 0x60: 0x00 0x8a and 0x01 0x01 read-only, 0x02 and 0x03 read-write
  // (0x00 and 0x3c), 0x10 write-only.
  const CASE Cases[] = {
      {"get 0 0x60 0x00", "0x8a\n"},
      {"get 0 0x60 0x00 b", "0x8a\n"},
      {"get 0 0x60 0x00 w", "0x018a\n"},
      {"get 0 0x60 0x01 i 3", "0x01 0x00 0x3c\n"},
      {"get 0 0x60 0x03 c", "0x3c\n"},
      {"get 0 0x60 0x03 c\nget 0 0x60", "0x3c\n0x00\n"},  // a plain read goes on from 0x04
      {"set 0 0x60 0x02 0x5a\nget 0 0x60 0x02", "0x5a\n"},
      {"set -y 0 0x60 0x02 0x1234 w\nget 0 0x60 0x02 w", "0x1234\n"},
      {"set 0 0x60 0x02 0x11 0x22 i\nget 0 0x60 0x02 i 2", "0x11 0x22\n"},
      {"set 0 0x60 0x02 0x11 0x22 s\nget 0 0x60 0x02 i 2", "0x02 0x11\n"},  // count, then data
      {"set 0 0x60 0x03 c\nget 0 0x60", "0x3c\n"},
      {"set 0 0x60 0x03\nget 0 0x60", "0x3c\n"},
      {"set -f 0 0x60 0x00 0x77\nget 0 0x60 0x00", "0x8a\n"},  // read-only
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Lines);
    const PROGRAM_RUN R = RunTool(SharedBus + " shell", std::string(Case.Lines) + "\n");
    // Holds for the write to read-only 0x00 as well: the command succeeds and the get after it
    // shows the value unchanged.
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(R.Out, Case.Out);
  }
}

TEST(I2cBoardDump, ModesAndRangesAsI2cdumpHasThem) {
  const PROGRAM_RUN Bytes = RunTool(SharedBus + " dump 0 0x60");
  ASSERT_EQ(Bytes.ExitCode, 0);
  // The leading newline ties the match to the start of a row. In the text column 0x3c is '<', and
  // the bytes 0x8a, 0x01 and 0x00 appear as dots.
  EXPECT_NE(
      Bytes.Out.find("\n00: 8a 01 00 3c 00 00 00 00 00 00 00 00 00 00 00 00    ...<............\n"),
      std::string::npos)
      << Bytes.Out;
  // Compared with the dump that named no mode, whose row was checked above.
  for (const char *Mode : {"b", "c", "i"}) {
    SCOPED_TRACE(Mode);
    EXPECT_EQ(RunTool(SharedBus + " dump -y 0 0x60 " + Mode).Out, Bytes.Out);
  }
  // The range crosses a row boundary: cells outside 0x0e to 0x11 are blank but keep their width,
  // so the columns still line up. Write-only 0x10 reads as 00.
  const PROGRAM_RUN Ranged = RunTool(SharedBus + " dump -r 0x0e-0x11 0 0x60 i");
  EXPECT_EQ(Ranged.Out,
            "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f    0123456789abcdef\n"
            "00:                                           00 00                  ..\n"
            "10: 00 00                                              ..              \n");
  // Each cell is the word starting at its own register, so neighbours overlap: 0x02 holds 0x00 and
  // 0x03 holds 0x3c, giving 3c00 at 0x02, then 003c at 0x03.
  const PROGRAM_RUN Words = RunTool(SharedBus + " dump -r 0x00-0x09 0 0x60 w");
  EXPECT_EQ(Words.Out,
            "     0,8  1,9  2,a  3,b  4,c  5,d  6,e  7,f\n"
            "00: 018a 0001 3c00 003c 0000 0000 0000 0000 \n"
            "08: 0000 0000                               \n");
}

TEST(I2cBoardDetect, RangesAndAllAddresses) {
  const PROGRAM_RUN R = RunTool(SharedBus + " detect -y -r -a i2c-0 0x00 0x48");
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_NE(R.Out.find("\n00: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \n"),
            std::string::npos)
      << R.Out;
  // Seven cells follow 0x48 in its row, 7 * 3 = 21 blanks; the next row lies wholly past LAST, 16
  // * 3 = 48 blanks.
  EXPECT_NE(R.Out.find("\n40: -- -- -- -- -- -- -- -- 48 " + std::string(21, ' ') +
                       "\n50: " + std::string(48, ' ') + "\n"),
            std::string::npos)
      << R.Out;
}

// Refused before anything runs: what is wrong, on standard error, exit status 2.
TEST(I2cBoardUsage, EveryNumberIsCheckedAndWhatTheBusCannotDoIsSaid) {
  struct CASE {
    const char *Arguments;
    const char *Message;
  };
  // The two large numbers fail for different reasons: 18446744073709551616 is 2^64, one more than
  // 64 bits hold, while the wait of 18446744073709000000 fits in 64 bits but exceeds 2^62. Limits
  // also follow the mode: 0x100 is too large for a byte value, and with w the bound rises to
  // 0xffff.
  const CASE Cases[] = {
      {"speed 0 -5", "i2c-board speed: '-5' is not a bus clock"},
      {"speed 0 0", "i2c-board speed: '0' is not a bus clock"},
      {"speed 0 18446744073709551616", "is not a bus clock"},
      {"speed 0 1e5", "is not a bus clock"},
      {"speed i2c-4", "there is no bus 'i2c-4'"},
      {"get 0 0x60 0x100", "'0x100' is not a register"},
      {"get 0 0x60 0 i 33", "'33' is not a block length, 1 to 32"},
      {"get 0 0x60 0 b 3", "only mode i takes a LENGTH"},
      {"get 0 0x60 0 x", "'x' is not a mode"},
      {"set 0 0x60 0 0x100", "'0x100' is not a value, 0x00 to 0xff"},
      {"set 0 0x60 0 0x10000 w", "'0x10000' is not a value, 0x00 to 0xffff"},
      {"set 0 0x60 0 1 2 b", "modes b and w take one VALUE"},
      {"set 0 0x60 0 1 c", "mode c writes the register alone"},
      {"dump -r 0x10 0 0x60", "-r takes FIRST-LAST"},
      {"dump -r 0x20-0x10 0 0x60", "-r takes FIRST-LAST"},
      {"detect 0 0x10", "give both FIRST and LAST"},
      {"detect 0 0x03 0x10", "'0x03' is not an address from 0x08 to 0x77"},
      {"detect 0 0x20 0x10", "FIRST comes after LAST"},
      {"wait -1", "'-1' is not a number of ticks"},
      {"wait 18446744073709000000", "is too long a wait: the board's clock ends at 2^62 ticks"},
      {"transfer 0 w1@0x50", "i2c-board transfer: 'w1@0x50' needs 1 data byte\n"},
      {"transfer 0 w2@0x50 1", "i2c-board transfer: 'w2@0x50' needs 2 data bytes\n"},
      {"transfer 0 w1@0x50 0x100", "'0x100' is not a data byte, 0x00 to 0xff"},
      {"detect -q 0", "-q (quick write) is not available"},
      {"get 0 0x60 0 s", "mode s (SMBus block read) is not available"},
      {"dump 0 0x60 s", "mode s (SMBus block read) is not available"},
      {"get 0 0x60 0 bp", "packet error checking (mode suffix p) is not available"},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    // With --trace on, the empty output checked below means that not even a trace line was printed
    // there.
    const PROGRAM_RUN R = RunTool(SharedBus + " --trace " + Case.Arguments);
    EXPECT_EQ(R.ExitCode, 2);
    EXPECT_EQ(R.Out, "") << "nothing ran";
    EXPECT_NE(R.Err.find(Case.Message), std::string::npos) << R.Err;
  }
}

TEST(I2cBoardShell, ExitsOneWhenALineFailedAndCanStopAtTheFirst) {
  const PROGRAM_RUN R = RunTool("shell", "transfer 2 r1@0x50\n");
  EXPECT_EQ(R.ExitCode, 1);
  // The whole of standard error is compared: the reason for the failure, then the summary with its
  // count and line number.
  EXPECT_EQ(R.Err,
            "i2c-board: transfer failed: Device Error\n"
            "i2c-board shell: 1 of 1 command failed (line 1)\n");
  const PROGRAM_RUN Stopped =
      RunTool("shell --stop-on-error", "speed 0\n\nspeed 0 fast\nspeed 1\n");
  EXPECT_EQ(Stopped.ExitCode, 1);
  EXPECT_EQ(Stopped.Out, "400000 Hz\n");
  EXPECT_NE(Stopped.Err.find("i2c-board shell: stopped at line 3, which failed\n"),
            std::string::npos)
      << Stopped.Err;
  EXPECT_EQ(RunTool("shell", "speed 0\n# nothing else\n").ExitCode, 0);
}

TEST(I2cBoardVersion, PrintsTheVersion) {
  const PROGRAM_RUN R = RunTool("--version");
  EXPECT_EQ(R.ExitCode, 0);
  // Matches at position 0 alone and leaves the number open, so a new version does not break the
  // test.
  EXPECT_EQ(R.Out.rfind("i2c-board ", 0), 0u) << R.Out;
}

}  // namespace
