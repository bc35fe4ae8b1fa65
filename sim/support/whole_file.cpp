// SPDX-License-Identifier: MIT
#include "sim/support/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::string SystemReason(int Number) { return std::strerror(Number); }

namespace {

constexpr size_t ChunkSize = 65536;

WHOLE_FILE Failed(FILE_FAULT Fault, std::string What, std::string Reason = "") {
  WHOLE_FILE Result;
  Result.Fault = Fault;
  Result.Error = {std::move(What), std::move(Reason)};
  return Result;
}

WHOLE_FILE TooLarge(const std::string &Name, uint64_t Cap) {
  return Failed(FILE_FAULT::TooLarge, Name + " is larger than " + std::to_string(Cap) + " bytes");
}

// Waits until Descriptor has something to read or has ended; a stream opened without
// blocking may have nothing yet.
bool WaitForInput(int Descriptor) {
  const int Flags = fcntl(Descriptor, F_GETFL);
  return Flags >= 0 && fcntl(Descriptor, F_SETFL, Flags & ~O_NONBLOCK) == 0;
}

}  // namespace

std::string FileNameShown(const std::string &Path, FILE_SOURCE Source) {
  return Source == FILE_SOURCE::StreamToo && Path == "-" ? "standard input" : Path;
}

WHOLE_FILE ReadWholeFile(const std::string &Path, uint64_t Cap, FILE_SOURCE Source) {
  const std::string Name = FileNameShown(Path, Source);
  const bool Standard = Source == FILE_SOURCE::StreamToo && Path == "-";
  // Without blocking, so that opening a FIFO nobody writes to returns at once.
  const int Descriptor =
      Standard ? STDIN_FILENO : open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (Descriptor < 0)
    return Failed(FILE_FAULT::CannotOpen, "cannot open " + Name, SystemReason(errno));
  struct Closer {
    int Descriptor;
    bool Owned;
    ~Closer() {
      if (Owned) close(Descriptor);
    }
  } Close{Descriptor, !Standard};

  struct stat Status;
  if (fstat(Descriptor, &Status) != 0) {
    return Failed(FILE_FAULT::CannotRead, "cannot read " + Name, SystemReason(errno));
  }
  if (S_ISDIR(Status.st_mode)) {
    return Failed(FILE_FAULT::Directory, "cannot read " + Name, SystemReason(EISDIR));
  }
  const bool Regular = S_ISREG(Status.st_mode);
  if (!Regular && Source == FILE_SOURCE::RegularFile) {
    return Failed(FILE_FAULT::NotRegular, "cannot read " + Name, "not a regular file");
  }
  // A regular file's size is known before reading; /proc files say 0 and are read as streams.
  if (Regular && uint64_t(Status.st_size) > Cap) return TooLarge(Name, Cap);
  if (!Regular && !WaitForInput(Descriptor)) {
    return Failed(FILE_FAULT::CannotRead, "cannot read " + Name, SystemReason(errno));
  }

  WHOLE_FILE Result;
  if (Regular) Result.Bytes.reserve(size_t(Status.st_size));
  uint8_t Chunk[ChunkSize];
  for (;;) {
    // One byte past the cap tells a file that is too long from one that fills it.
    const uint64_t Room = Cap + 1 - Result.Bytes.size();
    const ssize_t Count = read(Descriptor, Chunk, size_t(std::min<uint64_t>(sizeof Chunk, Room)));
    if (Count == 0) break;
    if (Count < 0) {
      if (errno == EINTR) continue;
      return Failed(FILE_FAULT::CannotRead, "cannot read " + Name, SystemReason(errno));
    }
    Result.Bytes.insert(Result.Bytes.end(), Chunk, Chunk + Count);
    if (Result.Bytes.size() > Cap) return TooLarge(Name, Cap);
  }
  return Result;
}
