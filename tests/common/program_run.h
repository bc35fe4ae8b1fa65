// SPDX-License-Identifier: MIT
// Runs one of the project's built programs as a user would: the arguments go through the shell,
// Input is its standard input, and what it prints and its exit status come back.
#pragma once

#include <string>

struct PROGRAM_RUN {
  int ExitCode;     // -1 when the program did not exit normally
  std::string Out;  // standard output (and standard error too, when merged)
  std::string Err;  // standard error, when kept apart
};

enum class PROGRAM_STREAMS { Separate, Merged };

// Program is a path below the build folder, e.g. "tools/devpath".
PROGRAM_RUN RunProgram(const std::string &Program, const std::string &Arguments,
                       const std::string &Input = "",
                       PROGRAM_STREAMS Streams = PROGRAM_STREAMS::Separate);

// Runs a whole shell command line (pipes and all) with no standard input of its own.
PROGRAM_RUN RunShellCommand(const std::string &Command,
                            PROGRAM_STREAMS Streams = PROGRAM_STREAMS::Separate);
