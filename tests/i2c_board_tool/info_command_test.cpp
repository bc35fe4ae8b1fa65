// Runs the built i2c-board program as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct RUN {
  int ExitCode;
  std::string Output;
};

RUN RunBoard(const std::string &Arguments) {
  const std::string Command =
      std::string(I2CDXE_BINARY_DIR) + "/tools/i2c-board " + Arguments + " 2>&1";
  RUN Result{-1, ""};
  FILE *Pipe = popen(Command.c_str(), "r");
  if (Pipe == nullptr) return Result;
  char Buffer[512];
  while (std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr) Result.Output += Buffer;
  const int Status = pclose(Pipe);
  Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Result;
}

TEST(I2cBoardInfo, DefaultBoard) {
  const RUN Run = RunBoard("info");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Output,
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

TEST(I2cBoardInfo, NoPagesAndNoEnumeration) {
  const RUN Run = RunBoard("--pages none --pci-enumeration never info");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_NE(Run.Output.find("controller 1  00:15.1  probe EFI_OUT_OF_RESOURCES  BaseAddress "
                            "0x0000000000000001  not published\n"),
            std::string::npos)
      << Run.Output;
  EXPECT_NE(Run.Output.find("PCI enumeration re-probe: not run (notification armed)\n"),
            std::string::npos)
      << Run.Output;
}

TEST(I2cBoardInfo, WrongCommandLinesPrintUsageAndExit2) {
  for (const char *Arguments : {"", "bogus", "info --bogus", "--pages sideways info"}) {
    SCOPED_TRACE(Arguments);
    const RUN Run = RunBoard(Arguments);
    EXPECT_EQ(Run.ExitCode, 2);
    EXPECT_NE(Run.Output.find("Usage:"), std::string::npos) << Run.Output;
  }
}

}  // namespace
