// The devpath commands, each writing its result to Out and any complaint to Err and returning
// the process exit code: 0 done, 1 bad input.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

struct RENDER_OPTIONS {
  bool DisplayOnly = false;
  bool AllowShortcuts = true;
};

int RunToText(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options, std::ostream &Out,
              std::ostream &Err);
// OutFile empty: hexadecimal on Out; otherwise the raw bytes go to that file.
int RunFromText(const std::string &Text, const std::string &OutFile, std::ostream &Out,
                std::ostream &Err);
int RunNodes(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options, std::ostream &Out,
             std::ostream &Err);
int RunLoadOption(const std::vector<uint8_t> &Data, const RENDER_OPTIONS &Options,
                  std::ostream &Out, std::ostream &Err);
