// SPDX-License-Identifier: MIT
// Whole input files of the tools as bytes, each kind of input bounded by a cap that fits it,
// with the system's reason when one cannot be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/support/whole_file.h"

// A UEFI variable as efivarfs shows it (the attribute word, then the data): far more than any
// firmware's variable store holds in one variable, which is tens of KiB.
constexpr uint64_t LargestVariableFile = 1 << 20;
// A binary device path: room for every path the text parser builds from its longest text
// (1,000,000 characters; an IPv6() node is 60 bytes from 7 of them).
constexpr uint64_t LargestPathFile = 16 << 20;
// A binary device path as hexadecimal text: two digits and a separator a byte.
constexpr uint64_t LargestHexPathFile = 3 * LargestPathFile;
// A device path text: the parser's 1,000,000 characters, each at most 3 bytes of UTF-8 (a
// UTF-16 unit), and a CR LF at the end.
constexpr uint64_t LargestTextFile = 3 * 1000000 + 2;

// A TCG event log: firmware's log area (the ACPI TPM2 or TCPA table's LAML) is tens of KiB to
// a few MiB.
constexpr uint64_t LargestEventLogFile = 16 << 20;

// The bytes of file Name ("-": standard input), at most Cap of them, or nullopt with "cannot
// read NAME: reason" or "NAME is larger than CAP bytes" in Error. The size is checked before
// anything is read; a pipe or device is read no further than the cap.
// With RegularFile anything else is refused ("cannot read NAME: not a regular file") and "-"
// names a file like any other.
std::optional<std::vector<uint8_t>> ReadInputFile(const std::string &Name, uint64_t Cap,
                                                  std::string *Error,
                                                  FILE_SOURCE Source = FILE_SOURCE::StreamToo);
