// SPDX-License-Identifier: MIT
// The devpath commands, each writing its result to Out and any complaint to Err and returning
// the process exit code: 0 done, 1 bad input.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/devpath/load_option.h"
#include "tools/devpath/path_conversion.h"

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

// How a decoding command reports: JSON instead of lines; warnings count as failures.
struct REPORT_OPTIONS {
  bool Json = false;
  bool Strict = false;
};

// What make-load-option builds: the texts as given on the command line (UTF-8).
struct LOAD_OPTION_SPEC {
  std::string Description;
  std::vector<std::string> Paths;
  uint32_t Attributes = LOAD_OPTION_ACTIVE;
  std::vector<uint8_t> OptionalData;
  bool Efivarfs = false;  // the variable's attribute word in front
};

// Several paths one after another (a FilePathList) print a line each; bytes after the last
// End node that are not a path are warned about (an error under Report.Strict).
int RunToText(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options,
              const REPORT_OPTIONS &Report, std::ostream &Out, std::ostream &Err);
// Text is UTF-8 and decoded strictly. OutFile empty: hexadecimal on Out; otherwise the raw
// bytes go to that file.
int RunFromText(const std::string &Text, const std::string &OutFile, std::ostream &Out,
                std::ostream &Err);
// As RunToText, the nodes of every path listed, then any bytes that are not a path.
int RunNodes(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options,
             const REPORT_OPTIONS &Report, std::ostream &Out, std::ostream &Err);
int RunLoadOption(const std::vector<uint8_t> &Data, LOAD_OPTION_FORM Form,
                  const RENDER_OPTIONS &Options, const REPORT_OPTIONS &Report, std::ostream &Out,
                  std::ostream &Err);
// The load option's bytes (with the attribute word in front when Spec.Efivarfs), or nullopt
// with the reason written to Err.
std::optional<std::vector<uint8_t>> BuildLoadOption(const LOAD_OPTION_SPEC &Spec,
                                                    std::ostream &Err);
// OutFile empty or "-": the bytes go to Out.
int RunMakeLoadOption(const LOAD_OPTION_SPEC &Spec, const std::string &OutFile, std::ostream &Out,
                      std::ostream &Err);
// The boot configuration in an efivarfs folder; All adds Driver####, SysPrep#### and
// PlatformRecovery####.
int RunBoot(const std::string &Folder, bool All, const RENDER_OPTIONS &Options,
            const REPORT_OPTIONS &Report, std::ostream &Out, std::ostream &Err);

// A path's text through the library, for make-load-option and from-text: the bytes up to and
// including its End-of-entire-path node, or nullopt with the library's message (and a caret
// under the character) written to Err.
std::optional<std::vector<uint8_t>> PathFromText(const std::string &Text, const std::string &Where,
                                                 std::ostream &Err, bool Strict = false);
