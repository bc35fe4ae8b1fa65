// SPDX-License-Identifier: MIT
#include "tests/common/program_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/common/test_files.h"

namespace {

// Runs a command line through the shell and returns its exit code and output. Both public
// functions end here: RunProgram puts the build folder before the program's path, and
// RunShellCommand passes its line on with empty input. Input and output travel through temporary
// files, which are removed once they have been read.
PROGRAM_RUN RunWithFiles(const std::string &Command, const std::string &Input,
                         PROGRAM_STREAMS Streams) {
  // The process id and a counter keep concurrent runs of the suite (two builds, two checkouts)
  // and successive calls apart.
  static std::atomic<unsigned> Calls{0};
  const std::string Stem = testing::TempDir() + "program_run_" + std::to_string(getpid()) + "_" +
                           std::to_string(Calls++);
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // shell opens it.
  std::ofstream(Stem + ".in", std::ios::binary) << Input;
  // The braces make the redirections cover a whole pipeline or list, and the newline ends the
  // command before the closing brace.
  const std::string Full = "{ " + Command + "\n} <" + Stem + ".in >" + Stem + ".out " +
                           (Streams == PROGRAM_STREAMS::Merged ? "2>&1" : "2>" + Stem + ".err");
  const int Status = std::system(Full.c_str());
  PROGRAM_RUN Result{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadTestText(Stem + ".out"),
                     ReadTestText(Stem + ".err")};
  for (const char *Suffix : {".in", ".out", ".err"}) std::remove((Stem + Suffix).c_str());
  return Result;
}

}  // namespace

PROGRAM_RUN RunProgram(const std::string &Program, const std::string &Arguments,
                       const std::string &Input, PROGRAM_STREAMS Streams) {
  return RunWithFiles(std::string(I2CDXE_BINARY_DIR) + "/" + Program + " " + Arguments, Input,
                      Streams);
}

PROGRAM_RUN RunShellCommand(const std::string &Command, PROGRAM_STREAMS Streams) {
  return RunWithFiles(Command, "", Streams);
}
