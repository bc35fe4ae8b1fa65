#include "tools/common/file_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads to the end of Descriptor; false with errno set when a read fails.
bool ReadToEnd(int Descriptor, std::vector<uint8_t> &Bytes) {
  uint8_t Chunk[65536];
  for (;;) {
    const ssize_t Count = read(Descriptor, Chunk, sizeof Chunk);
    if (Count == 0) return true;
    if (Count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Bytes.insert(Bytes.end(), Chunk, Chunk + Count);
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadInputFile(const std::string &Name, std::string *Error) {
  std::vector<uint8_t> Bytes;
  const bool Standard = Name == "-";
  const int Descriptor = Standard ? STDIN_FILENO : open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  bool Read = Descriptor >= 0 && ReadToEnd(Descriptor, Bytes);
  const int Reason = errno;
  if (Descriptor >= 0 && !Standard) close(Descriptor);
  if (!Read) {
    *Error = "cannot read " + (Standard ? std::string("standard input") : Name) + ": " +
             std::strerror(Reason);
    return std::nullopt;
  }
  return Bytes;
}
