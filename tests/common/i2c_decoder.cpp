#include "tests/common/i2c_decoder.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

I2C_DECODE DecodeI2cVcd(const std::string &VcdPath) {
  static std::atomic<unsigned> Calls{0};
  const std::string Stem =
      testing::TempDir() + "i2c_decode_" + std::to_string(getpid()) + "_" + std::to_string(Calls++);
  // The bits row (single bits, "Read", "Write") is left out; the frames are what is compared.
  const std::string Command = "sigrok-cli -I vcd -i '" + VcdPath +
                              "' -P i2c:scl=scl:sda=sda -A i2c=addr-data >" + Stem + ".out 2>" +
                              Stem + ".err";
  // The image runner traps the time-stamp counter in this process; the decoder must not inherit
  // that.
  const pid_t Child = fork();
  if (Child == 0) {
    prctl(PR_SET_TSC, PR_TSC_ENABLE, 0, 0, 0);
    execl("/bin/sh", "sh", "-c", Command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int Status = -1;
  if (Child > 0) waitpid(Child, &Status, 0);
  I2C_DECODE Result{WIFEXITED(Status) && WEXITSTATUS(Status) == 0, "", {}};
  std::ifstream Out(Stem + ".out");
  const std::string Prefix = "i2c-1: ";
  for (std::string Line; std::getline(Out, Line);) {
    Result.Frames.push_back(Line.rfind(Prefix, 0) == 0 ? Line.substr(Prefix.size()) : Line);
  }
  std::ifstream Err(Stem + ".err");
  std::stringstream Text;
  Text << Err.rdbuf();
  Result.Errors = Text.str();
  std::remove((Stem + ".out").c_str());
  std::remove((Stem + ".err").c_str());
  return Result;
}
