// SPDX-License-Identifier: MIT
// Runs the built i2c-board program as a user would.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/program_run.h"

namespace {

// Standard error is merged into Out, as a user sees it on a terminal.
PROGRAM_RUN RunBoard(const std::string &Arguments, const std::string &Input = "") {
  // With the streams merged, the tests below look for error messages in Out.
  return RunProgram("tools/i2c-board", Arguments, Input, PROGRAM_STREAMS::Merged);
}

// A controller whose probe fails does not fail the command: controller 3 is listed as not
// published and the exit status is still 0.
TEST(I2cBoardInfo, DefaultBoard) {
  const PROGRAM_RUN Run = RunBoard("info");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out,
            "driver entry: EFI_SUCCESS\n"
            "controller 0  00:15.0  probe EFI_SUCCESS           BaseAddress 0x00000000FE020000  "
            "published\n"
            "controller 1  00:15.1  probe EFI_SUCCESS           BaseAddress 0x000000007F000000  "
            "published\n"
            "controller 2  00:15.2  probe EFI_SUCCESS           BaseAddress 0x0000000200000000  "
            "published\n"
            "controller 3  00:15.3  probe EFI_DEVICE_ERROR      BaseAddress 0x0000000000000001  "
            "not published\n"
            "PCI enumeration re-probe: run\n");
}

// Both options change a result of the default board: controller 1, published there, now runs out
// of resources, and the re-probe stays pending because enumeration does not happen. The command
// itself still exits 0.
TEST(I2cBoardInfo, NoPagesAndNoEnumeration) {
  const PROGRAM_RUN Run = RunBoard("--pages none --pci-enumeration never info");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_NE(Run.Out.find("controller 1  00:15.1  probe EFI_OUT_OF_RESOURCES  BaseAddress "
                         "0x0000000000000001  not published\n"),
            std::string::npos)
      << Run.Out;
  EXPECT_NE(Run.Out.find("PCI enumeration re-probe: not run (notification armed)\n"),
            std::string::npos)
      << Run.Out;
}

TEST(I2cBoardInfo, WrongCommandLinesPrintUsageAndExit2) {
  // In order: no command at all, an unknown command, an unknown option after a valid command, and
  // a bad word for a known option.
  for (const char *Arguments : {"", "bogus", "info --bogus", "--pages sideways info"}) {
    SCOPED_TRACE(Arguments);
    const PROGRAM_RUN Run = RunBoard(Arguments);
    EXPECT_EQ(Run.ExitCode, 2);
    EXPECT_NE(Run.Out.find("Usage:"), std::string::npos) << Run.Out;
  }
}

// Numbers are refused like any other unlisted word, so 1 or 0 cannot stand for a position in the
// list.
TEST(I2cBoardInfo, AWordOptionNamesTheWordsItTakes) {
  struct {
    const char *Arguments;
    const char *Message;
  } const Cases[] = {
      {"--pages sideways info", "i2c-board: --pages: 'sideways' is not one of low, high, none\n"},
      {"--pages 1 info", "i2c-board: --pages: '1' is not one of low, high, none\n"},
      {"--pci-enumeration 0 info",
       "i2c-board: --pci-enumeration: '0' is not one of before, after, never\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    const PROGRAM_RUN Run = RunBoard(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, 2);
    // Compares the first line alone, newline included, since the usage text is printed too. If Out
    // had no newline, npos + 1 would wrap to 0 and the empty substring would fail the comparison.
    EXPECT_EQ(Run.Out.substr(0, Run.Out.find('\n') + 1), Case.Message);
  }
}

}  // namespace
