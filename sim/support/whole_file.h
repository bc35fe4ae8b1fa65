// SPDX-License-Identifier: MIT
// Whole files read into memory, bounded: the size is checked before anything is read, and the
// read stops one byte past the cap, so neither a huge file nor an endless stream can exhaust
// memory. A FIFO, socket or device is refused unless the caller takes streams, and nothing
// waits to open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/support/host_error.h"

enum class FILE_FAULT { None, CannotOpen, Directory, NotRegular, CannotRead, TooLarge };

// What may be read: regular files only, or streams too (pipes, terminals, character devices and
// "-" for standard input), which are read only up to the cap.
enum class FILE_SOURCE { RegularFile, StreamToo };

struct WHOLE_FILE {
  std::vector<uint8_t> Bytes;
  FILE_FAULT Fault = FILE_FAULT::None;
  // When Fault is not None: "cannot open NAME" or "cannot read NAME" with the system's reason,
  // or "not a regular file"; "NAME is larger than CAP bytes" for TooLarge.
  HOST_ERROR Error;

  explicit operator bool() const { return Fault == FILE_FAULT::None; }
};

// The name a file goes by in messages: "standard input" for "-" when streams are taken.
std::string FileNameShown(const std::string &Path, FILE_SOURCE Source);

// The bytes of Path, at most Cap of them.
WHOLE_FILE ReadWholeFile(const std::string &Path, uint64_t Cap,
                         FILE_SOURCE Source = FILE_SOURCE::RegularFile);
