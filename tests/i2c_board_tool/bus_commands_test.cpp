// SPDX-License-Identifier: MIT
// The bus commands of the built i2c-board program, run as a user would, on the default board.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/program_run.h"

namespace {

// No --board is added, so the tool runs on its built-in board unless a test passes one. Arguments
// go through a shell, which the tests with quotes and $(printf ...) rely on; Input becomes
// standard input, where the shell command reads its lines.
PROGRAM_RUN RunTool(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/i2c-board", Arguments, Input);
}

// Each run of the tool starts with a fresh board, so both transfers have to be lines of one
// session. The first byte written, 0x10, is the offset in the EEPROM; the second line sends it
// again to read from the same place.
TEST(I2cBoardShell, EepromContentsCarryFromLineToLine) {
  const PROGRAM_RUN R =
      RunTool("shell", "transfer 0 w3@0x50 0x10 0xAB 0xCD\ntransfer 0 w1@0x50 0x10 r2\n");
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Out, "0xab 0xcd\n");
  EXPECT_EQ(R.Err, "");
}

// A word of a shell line holding a NUL is refused whole, not read up to the NUL.
TEST(I2cBoardShell, AWordHoldingANulIsRefused) {
  using namespace std::string_literals;
  // The s suffix keeps the length of each literal, so the text after a NUL survives; a plain const
  // char * would end there. Each \0 is followed by a blank, a letter or the end, because a digit
  // after it would be taken into the octal escape.
  for (const std::string &Line :
       {"get 0 0x50 0x10\0zz"s, "get 0 0x50\0 0x10"s, "get 0\0 0x50 0x10"s,
        "set 0 0x50 0x10 0xAB\0"s, "transfer 0 r1@0x50\0"s, "dump -r 0x00-0x0f\0 0 0x50"s,
        "detect 0 0x50 0x50\0"s, "speed 0 100000\0"s, "wait 10\0"s}) {
    SCOPED_TRACE(Line);
    const PROGRAM_RUN R = RunTool("shell", Line + "\n");
    // A bad word in a session line gives exit status 1, as any failed line does; the same mistake
    // on the command line itself gives 2.
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "");
    EXPECT_NE(R.Err.find("i2c-board shell: 1 of 1 command failed (line 1)\n"), std::string::npos)
        << R.Err;
  }
}

TEST(I2cBoardShell, AFailedLineIsReportedAndTheSessionGoesOn) {
  const PROGRAM_RUN R = RunTool(
      "shell --echo", "# empty address\ntransfer 2 r1@0x50\nbogus\n\ntransfer 1 w1@0x48 0 r2\n");
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_EQ(R.Out,
            "> # empty address\n> transfer 2 r1@0x50\n> bogus\n> transfer 1 w1@0x48 0 r2\n"
            "0x19 0x80\n");
  EXPECT_NE(R.Err.find("i2c-board: transfer failed: Device Error\n"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("bogus"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("i2c-board shell: 2 of 3 commands failed (lines 2, 3)\n"), std::string::npos)
      << R.Err;
}

TEST(I2cBoardShell, ACommentMayFollowACommandOnItsLine) {
  const PROGRAM_RUN R = RunTool("shell --echo",
                                "transfer 0 w3@0x50 0x10 0xAB 0xCD   # two bytes at 0x10\n"
                                "transfer 0 w1@0x50 0x10 r2\t# read back\n"
                                "get 0 0x50 0x10#1\n");
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_EQ(R.Out,
            "> transfer 0 w3@0x50 0x10 0xAB 0xCD   # two bytes at 0x10\n"
            "> transfer 0 w1@0x50 0x10 r2\t# read back\n0xab 0xcd\n> get 0 0x50 0x10#1\n");
  // A '#' inside a word starts no comment.
  EXPECT_NE(R.Err.find("'0x10#1' is not a register"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("i2c-board shell: 1 of 3 commands failed (line 3)\n"), std::string::npos)
      << R.Err;
}

TEST(I2cBoardShell, CrlfLineEndsAreLineEnds) {
  const PROGRAM_RUN R = RunTool("shell --echo", "get 0 0x50 0x10\r\nbogus\r\n");
  EXPECT_EQ(R.ExitCode, 1);
  // The carriage return has to go before both the echo and the parsing: left in, it would become
  // part of the word 0x10. The value 0xff is what an unwritten EEPROM byte reads as.
  EXPECT_EQ(R.Out, "> get 0 0x50 0x10\n0xff\n> bogus\n");
  EXPECT_NE(R.Err.find("i2c-board: 'bogus': "), std::string::npos) << R.Err;
}

// A line, or a word of a command line, may hold terminal escapes and bidirectional overrides;
// the echo and every message quoting them show them escaped.
TEST(I2cBoardMessages, ShowControlCharactersOfTheInputEscaped) {
  const struct {
    // The first case looks at the echo, the next ones at messages quoting a line or a word, and
    // the last two bring the escape in through the command line, where the shell runs printf. The
    // literals after \xae and \xa8 are split because a hex escape would swallow the digits that
    // follow.
    const char *Arguments;
    const char *Input;
    const char *Shown;  // in the output or the messages
  } Cases[] = {
      {"shell --echo", "\x1b]0;pwned\a\x1b[2J get 0 0x50 0\n",
       "> \\x1B]0;pwned\\x07\\x1B[2J get 0 0x50 0\n"},
      {"shell", "\x1b]0;pwned\a\x1b[2J get 0 0x50 0\n",
       "i2c-board: '\\x1B]0;pwned\\x07\\x1B[2J get 0 0x50 0': "},
      {"shell", "get 0 0x50 1\x1b[2J\n", "'1\\x1B[2J' is not a register"},
      {"shell",
       "get 0 \xe2\x80\xae"
       "05x0\n",
       "'\\u202E05x0' is not a 7-bit address"},
      {"shell",
       "wait 1\xe2\x80\xa8"
       "2\n",
       "'1\\u20282' is not a number of ticks"},
      {"get 0 \"$(printf '0x50\\033[2J')\"", "", "'0x50\\x1B[2J' is not a 7-bit address"},
      {"--board \"$(printf 'no\\033[2J.toml')\" info", "", "no\\x1B[2J.toml"},
  };
  for (const auto &Case : Cases) {
    const PROGRAM_RUN R = RunTool(Case.Arguments, Case.Input);
    // The echo goes to standard output and the messages to standard error; joining them lets one
    // search cover both.
    const std::string Both = R.Out + R.Err;
    EXPECT_NE(Both.find(Case.Shown), std::string::npos) << Case.Arguments << ":\n" << Both;
    // These are the raw bytes of escape, bell, U+202E and U+2028. Finding the escaped form above
    // is not enough, since the raw one could still be printed elsewhere in the same run.
    for (const char *Raw : {"\x1b", "\a", "\xe2\x80\xae", "\xe2\x80\xa8"}) {
      EXPECT_EQ(Both.find(Raw), std::string::npos) << Case.Arguments << ":\n" << Both;
    }
  }
}

TEST(I2cBoardShell, InputThatCannotBeReadIsAFailure) {
  const std::string Err =
      testing::TempDir() + "i2c_board_folder_" + std::to_string(getpid()) + ".err";
  // Standard input is a directory here: the shell can open it, but reading from it fails. That is
  // a different case from an empty input, which simply ends the session.
  const int Status = std::system((std::string(I2CDXE_BINARY_DIR) + "/tools/i2c-board shell <" +
                                  testing::TempDir() + " 2>" + Err)
                                     .c_str());
  // WEXITSTATUS means something only after a normal exit, so a tool killed by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 1);
  std::ifstream In(Err);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Text, "i2c-board shell: cannot read standard input\n");
  std::remove(Err.c_str());
}

TEST(I2cBoardOutput, OutputThatCannotBeWrittenIsAFailure) {
  const std::string Err =
      testing::TempDir() + "i2c_board_full_" + std::to_string(getpid()) + ".err";
  // Every write to /dev/full fails for lack of space. Output this short can sit in a buffer until
  // the program ends, so the tool has to notice a failing last flush too and not only a failing
  // print.
  for (const char *Arguments : {"info", "dump 0 0x50", "get 0 0x50 0x10"}) {
    SCOPED_TRACE(Arguments);
    const int Status = std::system(
        (std::string(I2CDXE_BINARY_DIR) + "/tools/i2c-board " + Arguments + " >/dev/full 2>" + Err)
            .c_str());
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 1);
    std::ifstream In(Err);
    const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Text, "i2c-board: cannot write the output to standard output\n");
  }
  std::remove(Err.c_str());
}

TEST(I2cBoardTransfer, StatusNamesGoToStandardErrorWithExitStatus1) {
  // The driver's own refusals reach it, and a refusal of what it cannot carry names the limit.
  struct {
    // The --fault option is taken both before the command and after the bus number, and the cases
    // use each place once.
    const char *Arguments;
    const char *Status;
  } const Cases[] = {
      {"transfer 0 r1@0x30", "Device Error"},
      {"--fault sda-held-low transfer 0 w1@0x50 0", "Time out"},
      {"transfer 0 --fault enable-never-reported r1@0x50", "Time out"},
      {"transfer 0 r1@0x50 w1 0",
       "Unsupported (the driver carries two messages only as a write then a read)"},
      {"transfer 0 w1@0x50 0 r1 r1",
       "Unsupported (the driver carries at most two messages, a write then a read)"},
      {"transfer 0 w0@0x50", "Invalid Parameter"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    const PROGRAM_RUN R = RunTool(Case.Arguments);
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "");
    // The whole of standard error is compared, so a refusal must be this one line, with no usage
    // text after it.
    EXPECT_EQ(R.Err, std::string("i2c-board: transfer failed: ") + Case.Status + "\n");
  }
}

TEST(I2cBoardTransfer, MessagesFollowI2ctransferSyntax) {
  // w9 is the offset 0x00 and eight data bytes, 0x41 counting up to 0x48, because + adds one for
  // each byte left to fill.
  EXPECT_EQ(RunTool("transfer 0 w9@0x50 0x00 0x41+").ExitCode, 0);
  // With = the last byte repeats: w5 becomes 0x00 0x41 0x42 0x42 0x42, so four bytes are stored
  // from offset 0. The fifth byte read is 0xff and not the 0x45 of the run above, whose board
  // ended with its process.
  const PROGRAM_RUN R =
      RunTool("shell", "transfer 0 w5@0x50 0x00 0x41 0x42= \ntransfer 0 w1@0x50 0 r5\n");
  EXPECT_EQ(R.Out, "0x41 0x42 0x42 0x42 0xff\n");
}

TEST(I2cBoardUsage, WrongCommandLinesPrintUsageAndExit2) {
  // The list covers missing words, a byte count that does not match the data (w2 with one byte),
  // values out of range (address 0x80, data 0x100, bus 4) and unknown names. The bytes of
  // no-ack-byte count from 1, so 0 is refused as well.
  for (const char *Arguments :
       {"transfer", "transfer 0", "transfer 0 r1", "transfer 0 x1@0x50", "transfer 0 w2@0x50 1",
        "transfer 0 w1@0x80 0", "transfer 0 w1@0x50 0x100", "transfer 4 r1@0x50", "detect",
        "detect x", "dump 0", "dump 0 0x80", "speed", "speed 0 fast", "--fault bogus detect 0",
        "--fault no-ack-byte=0 detect 0"}) {
    SCOPED_TRACE(Arguments);
    const PROGRAM_RUN R = RunTool(Arguments);
    EXPECT_EQ(R.ExitCode, 2);
    EXPECT_NE(R.Err.find("Usage:"), std::string::npos) << R.Err;
  }
}

// The single quotes are for the shell that splits the arguments: they keep the blank inside the
// word, so it reaches the tool's number parsing.
TEST(I2cBoardUsage, ANumberWithABlankOrASignFirstIsRefused) {
  // " -1" would otherwise read as 2^64 - 1.
  for (const char *Arguments : {"wait ' -1'", "speed 0 ' -5'", "wait +5", "get ' 0' 0x50",
                                "get 0 ' 0x50'", "set 0 0x50 0 ' 1'"}) {
    SCOPED_TRACE(Arguments);
    const PROGRAM_RUN R = RunTool(Arguments);
    EXPECT_EQ(R.ExitCode, 2);
    EXPECT_EQ(R.Out, "");
  }
}

TEST(I2cBoardDetect, ShowsTheAnsweringAddressesInAGrid) {
  const PROGRAM_RUN R = RunTool("detect 1");
  EXPECT_EQ(R.ExitCode, 0);
  // The text up to and including the first newline is the whole heading, so this comparison is
  // exact while the ones below search for single rows. Cells for addresses outside 0x08..0x77 stay
  // blank, which is why the first row starts and the last row ends with a gap.
  EXPECT_EQ(R.Out.substr(0, R.Out.find('\n') + 1),
            "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n");
  // As i2cdetect prints it, every cell ends in a blank.
  EXPECT_NE(R.Out.find("\n00:                         -- -- -- -- -- -- -- -- \n"),
            std::string::npos);
  EXPECT_NE(R.Out.find("\n40: -- -- -- -- -- -- -- -- 48 -- -- -- -- -- -- -- \n"),
            std::string::npos);
  EXPECT_NE(R.Out.find("\n70: -- -- -- -- -- -- -- --                         \n"),
            std::string::npos);
  // The row label 50: follows a newline, so " 50" with a blank before it can only be a cell. The
  // EEPROM at 0x50 is on bus 0 and must not show up on bus 1.
  EXPECT_EQ(R.Out.find(" 50"), std::string::npos);
}

// An address sent and not acknowledged is empty; any other failure is the controller's, told
// apart by what the board saw on the wire.
TEST(I2cBoardDetect, ABrokenControllerIsNotAnEmptyBus) {
  struct CASE {
    const char *Fault;
    int ExitCode;
    const char *Err;
  };
  // Four faults keep the address from going out at all, so the scan stops at its first address,
  // 0x08. With disable-never-reported the unanswered addresses still pass as empty, and the scan
  // stops at 0x50, the first one that is acknowledged.
  const CASE Cases[] = {
      {"sda-held-low", 1,
       "i2c-board: detect at 0x08 failed: Time out (nothing reached the wire)\n"},
      {"enable-never-reported", 1,
       "i2c-board: detect at 0x08 failed: Time out (nothing reached the wire)\n"},
      {"vanished-all-ones", 1,
       "i2c-board: detect at 0x08 failed: Device Error (nothing reached the wire)\n"},
      {"vanished-con-zero", 1,
       "i2c-board: detect at 0x08 failed: Device Error (nothing reached the wire)\n"},
      {"disable-never-reported", 1,
       "i2c-board: detect at 0x50 failed: Device Error (the address was acknowledged)\n"},
      {"no-ack-address", 0, ""},  // every address went out unanswered: an empty bus
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Fault);
    const PROGRAM_RUN R = RunTool(std::string("--fault ") + Case.Fault + " detect 0");
    EXPECT_EQ(R.ExitCode, Case.ExitCode);
    EXPECT_EQ(R.Err, Case.Err);
    // Even where 0x50 was acknowledged, the failed probe must not be shown as a device found.
    EXPECT_EQ(R.Out.find(" 50"), std::string::npos) << R.Out;
  }
}

TEST(I2cBoardDump, ShowsTheEepromAsATable) {
  const PROGRAM_RUN R = RunTool("shell", "transfer 0 w3@0x50 0x20 0x48 0x69\ndump 0 0x50\n");
  EXPECT_EQ(R.ExitCode, 0);
  // 0x48 0x69 is "Hi" in ASCII, and the 0xff bytes, which are not printable, appear as dots.
  EXPECT_NE(
      R.Out.find("\n20: 48 69 ff ff ff ff ff ff ff ff ff ff ff ff ff ff    Hi..............\n"),
      std::string::npos)
      << R.Out;
  // One heading and 16 rows of 16 bytes, the 256 bytes of the EEPROM.
  EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 17);
}

TEST(I2cBoardSpeed, ReportsAndSetsTheBusSpeed) {
  // Without a value the command reports the speed in force, here the one the bus has at start.
  EXPECT_EQ(RunTool("speed 0").Out, "400000 Hz\n");
  // The speed set is the one the transfers after it run at.
  EXPECT_EQ(RunTool("shell", "speed 1 100000\ntransfer 1 r1@0x48\nspeed 1\n").Out,
            "100000 Hz\nstandard band: SCL 85.6 kHz (high 528, low 640 counts of the 100 MHz "
            "controller clock)\n0x19\n100000 Hz\n");
}

// Setting a speed adds the band chosen and the SCL rate its counts give at the board's clock,
// the same on the driver image; --trace shows the counts written.
TEST(I2cBoardSpeed, TellsTheBandAndItsSclRateAtTheBoardsClock) {
  struct {
    // The SCL rate is the controller clock divided by the sum of the two counts: 100 MHz / (528 +
    // 640) is 85.6 kHz, 100 MHz / (128 + 160) is 347.2 kHz, and the same standard counts at 50 MHz
    // give 42.8 kHz. A speed between two bands takes the lower one, so 399999 runs at 100000 Hz.
    const char *Arguments;
    const char *Out;
  } const Cases[] = {
      {"speed 0 100000",
       "100000 Hz\nstandard band: SCL 85.6 kHz (high 528, low 640 counts of the 100 MHz "
       "controller clock)\n"},
      {"speed 0 399999",
       "100000 Hz\nstandard band: SCL 85.6 kHz (high 528, low 640 counts of the 100 MHz "
       "controller clock)\n"},
      {"speed 0 400000",
       "400000 Hz\nfast band: SCL 347.2 kHz (high 128, low 160 counts of the 100 MHz "
       "controller clock)\n"},
      {"speed 0 1000000",
       "1000000 Hz\nfast-plus band: SCL 909.1 kHz (high 30, low 80 counts of the 100 MHz "
       "controller clock)\n"},
      {"--board " I2CDXE_SOURCE_DIR "/boards/bar-cases.toml speed 0 100000",
       "100000 Hz\nstandard band: SCL 42.8 kHz (high 528, low 640 counts of the 50 MHz "
       "controller clock)\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    EXPECT_EQ(RunTool(Case.Arguments).Out, Case.Out);
    // A build without a driver image defines an empty path, and then only the linked-in driver is
    // checked.
    if (!std::string(I2CDXE_IMAGE_FILE).empty()) {
      EXPECT_EQ(RunTool("--image " I2CDXE_IMAGE_FILE " " + std::string(Case.Arguments)).Out,
                Case.Out);
    }
  }
  const std::string Traced = RunTool("--trace speed 0 100000").Out;
  // The counts are the ones of the table above in hexadecimal: 0x210 is 528 and 0x280 is 640. Each
  // line is searched on its own, so the order of the writes is not checked.
  for (const char *Write :
       {"W4 0x00000000FE02007C <- 0x001C001C [register]  controller 0 IC_SDA_HOLD\n",
        "W4 0x00000000FE020014 <- 0x00000210 [register]  controller 0 IC_SS_SCL_HCNT\n",
        "W4 0x00000000FE020018 <- 0x00000280 [register]  controller 0 IC_SS_SCL_LCNT\n",
        "W4 0x00000000FE020000 <- 0x00000063 [register]  controller 0 IC_CON\n"}) {
    EXPECT_NE(Traced.find(Write), std::string::npos) << Write << Traced;
  }
}

// A speed below the slowest band, or a controller that vanished, is the driver's failure.
TEST(I2cBoardSpeed, ARefusedSpeedExitsWithTheStatus) {
  struct {
    // 99999 is one below the slowest speed accepted: it is refused, not raised to 100000. The
    // message names the call that failed, which differs between setting a speed and reading it.
    const char *Arguments;
    const char *Message;
  } const Cases[] = {
      {"speed 0 1", "i2c-board: SetBusFrequency failed: Unsupported\n"},
      {"speed 0 99999", "i2c-board: SetBusFrequency failed: Unsupported\n"},
      {"--fault vanished-all-ones speed 0 100000",
       "i2c-board: SetBusFrequency failed: Device Error\n"},
      {"--fault vanished-con-zero speed 0", "i2c-board: GetBusFrequency failed: Device Error\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    const PROGRAM_RUN R = RunTool(Case.Arguments);
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, Case.Message);
  }
}

TEST(I2cBoardTrace, PrintsTheCommandsRegisterAccessesAfterItsResult) {
  const PROGRAM_RUN R = RunTool("--trace speed 0");
  // The output is compared whole, so one register access more or less in this command fails the
  // test. The result comes first and the trace after it.
  EXPECT_EQ(R.Out,
            "400000 Hz\nR4 0x00000000FE020000 -> 0x00000065 [register]  controller 0 IC_CON\n"
            "R4 0x00000000FE020000 -> 0x00000065 [register]  controller 0 IC_CON\n");
}

TEST(I2cBoardFaults, NoFaultHangsAnyCommandAndEachFailsALine) {
  for (const char *Fault :
       {"no-ack-address", "no-ack-byte=2", "sda-held-low", "enable-never-reported",
        "disable-never-reported", "vanished-all-ones", "vanished-con-zero"}) {
    SCOPED_TRACE(Fault);
    // The fault stands before shell and so holds for all five lines. With no-ack-address the
    // detect line passes, as an empty bus, and the transfers fail; no-ack-byte=2 is met by the w2
    // line, which sends two bytes. That a hang is absent shows only in the run coming back.
    const PROGRAM_RUN R = RunTool(std::string("--fault ") + Fault + " shell",
                                  "detect 0\ntransfer 0 w2@0x50 0 1\ntransfer 0 w1@0x50 0 r2\n"
                                  "dump 0 0x50\nspeed 0 100000\n");
    EXPECT_EQ(R.ExitCode, 1);
  }
}

}  // namespace
