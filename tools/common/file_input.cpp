// SPDX-License-Identifier: MIT
#include "tools/common/file_input.h"

std::optional<std::vector<uint8_t>> ReadInputFile(const std::string &Name, uint64_t Cap,
                                                  std::string *Error, FILE_SOURCE Source) {
  WHOLE_FILE File = ReadWholeFile(Name, Cap, Source);
  if (File) return std::move(File.Bytes);
  // The tools say "cannot read" of a file they could not open too.
  if (File.Fault == FILE_FAULT::CannotOpen) {
    File.Error.What = "cannot read " + FileNameShown(Name, Source);
  }
  *Error = File.Error.Message();
  return std::nullopt;
}
