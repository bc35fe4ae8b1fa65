#include "tools/common/file_input.h"

#include "sim/support/whole_file.h"

std::optional<std::vector<uint8_t>> ReadInputFile(const std::string &Name, uint64_t Cap,
                                                  std::string *Error) {
  WHOLE_FILE File = ReadWholeFile(Name, Cap, FILE_SOURCE::StreamToo);
  if (File) return std::move(File.Bytes);
  // The tools say "cannot read" of a file they could not open too.
  if (File.Fault == FILE_FAULT::CannotOpen) {
    File.Error.What = "cannot read " + FileNameShown(Name, FILE_SOURCE::StreamToo);
  }
  *Error = File.Error.Message();
  return std::nullopt;
}
