// SPDX-License-Identifier: MIT
// A long i2c-board session stays small: the wire record is forgotten after each command (and
// with --vcd streamed to the file as the session goes), so shell scripts of full dumps run with
// the address space limited far below what keeping every transaction took (0.6 MB a dump).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/common/sanitizer_build.h"

namespace {

// Runs i2c-board with Arguments on a shell script of Dumps full dumps of the EEPROM, its
// address space limited to Limit bytes; the exit status, or -1 when it did not exit normally.
int RunDumpsLimited(const std::string &Arguments, unsigned Dumps, rlim_t Limit) {
  const std::string Stem = testing::TempDir() + "i2c_board_limit_" + std::to_string(getpid());
  {
    std::ofstream Script(Stem + ".txt", std::ios::binary);
    for (unsigned Dump = 0; Dump < Dumps; Dump++) Script << "dump -y 0 0x50\n";
  }
  const std::string Program = std::string(I2CDXE_BINARY_DIR) + "/tools/i2c-board";
  const std::string Command = Program + " " + Arguments + " shell";
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(open((Stem + ".txt").c_str(), O_RDONLY), 0);
    dup2(open("/dev/null", O_WRONLY), 1);
    dup2(open("/dev/null", O_WRONLY), 2);
    const rlimit Bound = {Limit, Limit};
    setrlimit(RLIMIT_AS, &Bound);
    execl("/bin/sh", "sh", "-c", ("exec " + Command).c_str(), nullptr);
    _exit(127);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  std::remove((Stem + ".txt").c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(I2cBoardMemory, LongSessionsOfDumpsStaySmall) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit the limit";
#endif
  const std::string Vcd =
      testing::TempDir() + "i2c_board_limit_" + std::to_string(getpid()) + ".vcd";
  struct CASE {
    std::string Arguments;
    unsigned Dumps;
    rlim_t Limit;
  };
  const CASE Cases[] = {
      {"", 10000, 200u << 20},
      // The dump's lines go to the file as the session goes, not to memory.
      {"--vcd " + Vcd, 60, 32u << 20},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    EXPECT_EQ(RunDumpsLimited(Case.Arguments, Case.Dumps, Case.Limit), 0);
  }
  std::remove(Vcd.c_str());
}

}  // namespace
