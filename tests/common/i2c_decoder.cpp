// SPDX-License-Identifier: MIT
#include "tests/common/i2c_decoder.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/common/test_files.h"

namespace {

// Runs sigrok-cli on a VCD file and turns the text it prints into frames or intervals that tests
// can compare. Both decode functions build a decoder's arguments and pass them to RunSigrok, which
// collects the exit status, error text and output lines. They differ in how they treat a line
// without the expected prefix: the I2C decoder keeps it as a frame, the timing decoder marks the
// run as failed.
struct SIGROK_RUN {
  bool Ran;
  std::string Errors;
  std::vector<std::string> Lines;  // standard output
};

SIGROK_RUN RunSigrok(const std::string &Arguments) {
  // With the process id, the counter gives each call its own file names, even from several threads
  // or test processes at once.
  static std::atomic<unsigned> Calls{0};
  const std::string Stem =
      testing::TempDir() + "sigrok_" + std::to_string(getpid()) + "_" + std::to_string(Calls++);
  const std::string Command = "sigrok-cli " + Arguments + " >" + Stem + ".out 2>" + Stem + ".err";
  // The image runner traps the time-stamp counter in this process; the decoder must not inherit
  // that.
  const pid_t Child = fork();
  if (Child == 0) {
    prctl(PR_SET_TSC, PR_TSC_ENABLE, 0, 0, 0);
    execl("/bin/sh", "sh", "-c", Command.c_str(), static_cast<char *>(nullptr));
    // Reached only if execl fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the parent.
    _exit(127);
  }
  // If fork fails nothing overwrites -1, which WIFEXITED does not take for a normal exit, so Ran
  // comes out false.
  int Status = -1;
  if (Child > 0) waitpid(Child, &Status, 0);
  SIGROK_RUN Result{WIFEXITED(Status) && WEXITSTATUS(Status) == 0, "", {}};
  std::ifstream Out(Stem + ".out");
  for (std::string Line; std::getline(Out, Line);) Result.Lines.push_back(Line);
  Result.Errors = ReadTestText(Stem + ".err");
  std::remove((Stem + ".out").c_str());
  std::remove((Stem + ".err").c_str());
  return Result;
}

// "timing-1: 5.280 μs (189.394 kHz)" -> 5280; the decoder writes ns, μs, ms or s.
bool IntervalNanoseconds(const std::string &Line, uint64_t &Nanoseconds) {
  const std::string Prefix = "timing-1: ";
  if (Line.rfind(Prefix, 0) != 0) return false;
  std::istringstream Words(Line.substr(Prefix.size()));
  double Value = 0;
  std::string Unit;
  if (!(Words >> Value >> Unit)) return false;
  // Any unit other than ns, ms and s counts as microseconds, so the encoding of the μ does not
  // matter.
  double Scale = Unit == "ns" ? 1 : Unit == "ms" ? 1e6 : Unit == "s" ? 1e9 : 1e3;  // μs
  // Rounded, since a product such as 5.280 * 1000 may land just below the whole number and
  // truncation would lose a nanosecond.
  Nanoseconds = uint64_t(std::llround(Value * Scale));
  return true;
}

}  // namespace

I2C_DECODE DecodeI2cVcd(const std::string &VcdPath) {
  // The bits row (single bits, "Read", "Write") is left out; the frames are what is compared.
  const SIGROK_RUN Run =
      RunSigrok("-I vcd -i '" + VcdPath + "' -P i2c:scl=scl:sda=sda -A i2c=addr-data");
  I2C_DECODE Result{Run.Ran, Run.Errors, {}};
  const std::string Prefix = "i2c-1: ";
  for (const std::string &Line : Run.Lines) {
    // "i2c-1: Start" becomes "Start"; a line without the prefix stays whole, so it shows up in a
    // comparison of frames.
    Result.Frames.push_back(Line.rfind(Prefix, 0) == 0 ? Line.substr(Prefix.size()) : Line);
  }
  return Result;
}

SCL_TIMING_DECODE DecodeSclTiming(const std::string &VcdPath, const std::string &Edge) {
  const SIGROK_RUN Run =
      RunSigrok("-I vcd -i '" + VcdPath + "' -P timing:data=scl:edge=" + Edge + " -A timing=time");
  SCL_TIMING_DECODE Result{Run.Ran, Run.Errors, {}};
  for (const std::string &Line : Run.Lines) {
    uint64_t Nanoseconds = 0;
    if (IntervalNanoseconds(Line, Nanoseconds)) {
      Result.Intervals.push_back(Nanoseconds);
    } else {
      // An exit status of 0 is not enough: one line that does not parse fails the decode, and the
      // text joins Errors to show why.
      Result.Ran = false;
      Result.Errors += "unexpected line: " + Line + "\n";
    }
  }
  return Result;
}
